// dpi: sizes and positions in logical (scaled) or physical (device) pixels.
(function () {
  "use strict";

  class LogicalSize {
    type = "Logical";
    constructor(width, height) {
      this.width = width;
      this.height = height;
    }
    toPhysical(scaleFactor) {
      return new PhysicalSize(Math.round(this.width * scaleFactor), Math.round(this.height * scaleFactor));
    }
  }

  class PhysicalSize {
    type = "Physical";
    constructor(width, height) {
      this.width = width;
      this.height = height;
    }
    toLogical(scaleFactor) {
      return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
    }
  }

  class LogicalPosition {
    type = "Logical";
    constructor(x, y) {
      this.x = x;
      this.y = y;
    }
    toPhysical(scaleFactor) {
      return new PhysicalPosition(Math.round(this.x * scaleFactor), Math.round(this.y * scaleFactor));
    }
  }

  class PhysicalPosition {
    type = "Physical";
    constructor(x, y) {
      this.x = x;
      this.y = y;
    }
    toLogical(scaleFactor) {
      return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
    }
  }

  Object.defineProperty(window.__LUMEN__, "dpi", {
    value: Object.freeze({ LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition }),
    enumerable: true,
  });
})();
