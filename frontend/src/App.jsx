import { useState } from "react";
import reactLogo from "./assets/react.svg";

const LOGO_LINKS = [
  { href: "https://vite.dev", src: "/vite.svg", name: "Vite" },
  { href: "https://lumen.mirelune.com", src: "/lumen.svg", name: "Lumen" },
  { href: "https://react.dev", src: reactLogo, name: "React" },
];

export default function App() {
  const [name, setName] = useState("");
  const [greeting, setGreeting] = useState("");

  // A rejected call leaves the answer as it was.
  async function greet() {
    setGreeting(await window.__LUMEN_INTERNALS__.invoke("greet", { name }));
  }

  return (
    <main className="container">
      <h1>Welcome to Lumen + React</h1>

      <div className="row">
        {LOGO_LINKS.map((link) => (
          <a key={link.name} href={link.href} target="_blank">
            <img src={link.src} className={`logo ${link.name.toLowerCase()}`} alt={`${link.name} logo`} />
          </a>
        ))}
      </div>
      <p>Click on the Vite, Lumen, and React logos to learn more.</p>

      <form
        className="row"
        onSubmit={(event) => {
          event.preventDefault();
          greet();
        }}
      >
        <input id="greet-input" onChange={(event) => setName(event.currentTarget.value)} placeholder="Enter a name..." />
        <button type="submit">Greet</button>
      </form>
      <p>{greeting}</p>
    </main>
  );
}
