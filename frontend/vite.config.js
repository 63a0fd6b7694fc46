import { defineConfig } from "vite";

// The build writes the front-end directory that the program embeds.
export default defineConfig({
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
});
