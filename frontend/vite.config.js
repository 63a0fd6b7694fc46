import { defineConfig } from "vite";

// The built files keep fixed names, so that their paths stay the same from build to build.
const ENTRY_FILE = "assets/index-B-p1RUyF.js";
const ASSET_FILES = {
  "index.css": "assets/index-B3KA1C1_.css",
  "react.svg": "assets/react-CHdo91hT.svg",
};

function assetFileName(asset) {
  const names = asset.names.filter((name) => name in ASSET_FILES);
  if (names.length !== 1) throw new Error(`no fixed file name for the asset ${JSON.stringify(asset.names)}`);
  return ASSET_FILES[names[0]];
}

// The build writes the front-end directory that the program embeds.
export default defineConfig({
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        entryFileNames: ENTRY_FILE,
        assetFileNames: assetFileName,
        chunkFileNames: () => {
          throw new Error("the front end is built as one script");
        },
      },
    },
  },
});
