#!/usr/bin/env python3
"""Makes a throwaway test CA, a server certificate for the test host names, and the
hosts, nsswitch and certificate-store files that in_namespace.sh mounts."""
import os
import shutil
import subprocess
import sys

HOST_NAMES = [
    "app.mirelune.com", "deep.sub.mirelune.com", "mirelune.com", "other.mirelune.com",
    "evil.example", "mirelune.com.evil.example", "updates.mirelune.com", "untrusted.mirelune.com",
]
# Names on a loopback address where nothing listens: connections to them are refused.
CLOSED_HOST_NAMES = ["closed.mirelune.com"]


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_cert(work, name, ca_key, ca_cert, names):
    key, csr, crt, ext = (os.path.join(work, f"{name}.{e}") for e in ("key", "csr", "crt", "ext"))
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-subj", f"/CN={names[0]}", "-out", csr)
    with open(ext, "w") as f:
        f.write("subjectAltName=" + ",".join(f"DNS:{n}" for n in names) + ",IP:127.0.0.1\n")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
        "-days", "2", "-sha256", "-extfile", ext, "-out", crt)
    return key, crt


def main(work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ca_key, ca_cert = os.path.join(work, "ca.key"), os.path.join(work, "ca.crt")
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_cert,
        "-days", "2", "-subj", "/CN=Mirelune Test CA")
    trusted = [n for n in HOST_NAMES if n != "untrusted.mirelune.com"]
    make_cert(work, "server", ca_key, ca_cert, trusted + ["*.mirelune.com", "*.sub.mirelune.com", "localhost"])
    # A certificate from another CA: pages served with it must fail to load.
    other_key, other_cert = os.path.join(work, "other-ca.key"), os.path.join(work, "other-ca.crt")
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", other_key, "-out", other_cert,
        "-days", "2", "-subj", "/CN=Other CA")
    make_cert(work, "untrusted", other_key, other_cert, ["untrusted.mirelune.com"])

    with open(os.path.join(work, "hosts"), "w") as f:
        f.write("127.0.0.1 localhost\n")
        for name in HOST_NAMES:
            f.write(f"127.0.0.1 {name}\n")
        for name in CLOSED_HOST_NAMES:
            f.write(f"127.0.0.2 {name}\n")
    with open(os.path.join(work, "nsswitch.conf"), "w") as f:
        f.write("hosts: files\n")
    certs = os.path.join(work, "certs")
    shutil.copytree("/etc/ssl/certs", certs, symlinks=True, dirs_exist_ok=True)
    bundle = os.path.join(certs, "ca-certificates.crt")
    if os.path.islink(bundle):
        target = os.path.realpath(bundle)
        os.unlink(bundle)
        shutil.copyfile(target, bundle)
    with open(bundle, "a") as f, open(ca_cert) as ca:
        f.write(ca.read())
    shutil.copyfile(ca_cert, os.path.join(certs, "mirelune-test-ca.pem"))
    subject_hash = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", ca_cert],
                                  check=True, capture_output=True, text=True).stdout.strip()
    os.symlink("mirelune-test-ca.pem", os.path.join(certs, f"{subject_hash}.0"))


if __name__ == "__main__":
    main(sys.argv[1])
