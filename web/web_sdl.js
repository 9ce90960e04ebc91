// The page's side of the browser build's window (src/web_window.cpp), linked with --js-library:
// the canvas's size, the one upload of a frame's pixels, the cursor, full screen, and the
// word to the page that the game has ended.
mergeInto(LibraryManager.library, {
  webSetCanvasSize: function (w, h) {
    var canvas = Module['canvas'];
    if (canvas.width != w || canvas.height != h) {
      canvas.width = w;
      canvas.height = h;
    }
  },

  // The pixels stay in the game's memory: the picture is a view of them, made again only when
  // the buffer moves or the memory grows (which replaces the buffer it was a view of).
  webPutPixels: function (pixels, w, h, x, y, dw, dh) {
    var web = Module['webWindow'] || (Module['webWindow'] = {});
    if (!web.ctx) {
      web.ctx = Module['canvas'].getContext('2d', {alpha: false});
    }
    if (!web.image || web.pixels !== pixels || web.image.width !== w ||
        web.image.height !== h || web.image.data.buffer !== HEAPU8.buffer) {
      web.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
      web.pixels = pixels;
    }
    web.ctx.putImageData(web.image, 0, 0, x, y, dw, dh);
    if (Module['onFrameShown']) {
      Module['onFrameShown']();
    }
  },

  webSetCursorShown: function (shown) {
    Module['canvas'].style.cursor = shown ? '' : 'none';
  },

  // Full screen is granted only to a page allowed to ask, in answer to a key press or a click.
  webFullscreenAllowed: function () {
    var active = !navigator.userActivation || navigator.userActivation.isActive;
    return document.fullscreenEnabled && active ? 1 : 0;
  },

  webRequestFullscreen: function () {
    var canvas = Module['canvas'];
    if (!Module['webFullscreenWatched']) {
      Module['webFullscreenWatched'] = true;
      document.addEventListener('fullscreenchange', function () {
        var shown = document.fullscreenElement === canvas;
        Module['_webFullscreenChanged'](shown ? 1 : 0, screen.width, screen.height);
      });
    }
    canvas.requestFullscreen().catch(function () {
      Module['_webFullscreenRefused']();
    });
  },

  webGameEnded: function (result) {
    if (Module['onGameEnded']) {
      Module['onGameEnded'](result);
    }
  },

  webExitFullscreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    }
  },
});
