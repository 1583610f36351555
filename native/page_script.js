// The page side of the native host, run in every document before the page's
// own scripts. The host calls this function expression with the name of its
// binding and the name under which the host's permission answers arrive (see
// page_script.h). Everything the page says through the binding is a claim the
// host validates: the page runs after us and can call the binding itself.
(function (bindingName, answerName) {
  'use strict';

  // Taken before the page can replace them.
  const stringify = JSON.stringify;
  const utf8 = new TextEncoder();
  const computedStyle = window.getComputedStyle;
  const defineProperty = Object.defineProperty;
  const binding = window[bindingName];
  const permissions = navigator.permissions;
  const queryPermission = permissions && permissions.query;
  const isMainFrame = window.top === window;

  const MAX_MESSAGE_BYTES = 1 << 20;
  const MESSAGE_ENVELOPE = '{"kind":"message","value":';
  // The host's nesting limit (kMaxPageMessageDepth), less the envelope's level.
  const MAX_VALUE_DEPTH = 63;
  const MAX_TITLE_LENGTH = 1024;
  const MAX_CURSOR_LENGTH = 64;
  const MAX_LINK_LENGTH = 8192;
  const MAX_TOOLTIP_LENGTH = 1024;
  const MAX_SELECT_OPTIONS = 10000;
  const MAX_OPTION_LENGTH = 256;
  // Room in a message for what is not a select's options.
  const MESSAGE_BUDGET_RESERVE = 1024;
  const TEXT_INPUT_TYPES = ['text', 'search', 'url', 'tel', 'email', 'password', 'number'];
  const selectionOf = window.getSelection;

  function sendText(text) {
    binding(text);
  }

  function send(message) {
    sendText(stringify(message));
  }

  // Text that JSON carries as UTF-8: lone surrogates would make the host
  // refuse the whole message.
  function wellFormed(text) {
    return typeof text.toWellFormed === 'function' ? text.toWellFormed() : text;
  }

  // The cursor: the host draws it, so it learns whenever the computed CSS
  // cursor under the pointer changes. Only the keyword goes over: a picture
  // cursor's url() can be a long data: address, and its fallback keyword is
  // what the host can show.
  let lastCursor = null;
  function reportCursor(event) {
    // The innermost element, also inside a shadow tree, whose cursor is the one shown.
    const target = event.composedPath()[0];
    const element = target instanceof Element ? target : target && target.parentElement;
    if (!element) {
      return;
    }
    const cursor = computedStyle(element).cursor;
    const keyword = cursor.slice(cursor.lastIndexOf(',') + 1).trim().slice(0, MAX_CURSOR_LENGTH);
    if (keyword !== lastCursor) {
      lastCursor = keyword;
      send({ kind: 'cursor', cursor: keyword });
    }
  }
  function watchCursor() {
    for (const type of ['mouseover', 'mousemove', 'mousedown', 'mouseup']) {
      window.addEventListener(type, reportCursor, { capture: true, passive: true });
    }
  }

  // The title of the main document, whenever it changes: through the
  // document.title setter, or through any change of the DOM (a <title>
  // added, replaced or edited), which only an observer of the whole document
  // sees.
  function watchTitle() {
    let lastTitle = null;
    function reportTitle() {
      const title = document.title;
      if (title !== lastTitle) {
        lastTitle = title;
        send({ kind: 'title', title: wellFormed(title.slice(0, MAX_TITLE_LENGTH)) });
      }
    }
    const titleProperty = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
    if (titleProperty && titleProperty.set) {
      defineProperty(Document.prototype, 'title', {
        ...titleProperty,
        set(value) {
          titleProperty.set.call(this, value);
          if (this === document) {
            reportTitle();
          }
        },
      });
    }
    new MutationObserver(reportTitle).observe(document,
      { subtree: true, childList: true, characterData: true });
    document.addEventListener('DOMContentLoaded', reportTitle);
  }

  // Why the host would refuse the JSON text of a posted value, or null.
  // JSON.stringify writes a lone surrogate as a \uD800-\uDFFF escape (paired
  // ones stay characters), which has no UTF-8 form; and the envelope around
  // the value is one level of the host's nesting limit. One pass over the
  // text, outside and inside strings, finds both.
  function refusal(text) {
    let depth = 0;
    let inString = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      if (inString) {
        if (c === 0x5c) {
          if (text[i + 1] === 'u' && /^[dD][89a-fA-F]/.test(text.substr(i + 2, 2))) {
            return 'the value holds a lone surrogate, which is no Unicode text';
          }
          ++i;
        } else if (c === 0x22) {
          inString = false;
        }
      } else if (c === 0x22) {
        inString = true;
      } else if (c === 0x5b || c === 0x7b) {
        if (++depth > MAX_VALUE_DEPTH) {
          return 'the value nests deeper than ' + MAX_VALUE_DEPTH + ' levels';
        }
      } else if (c === 0x5d || c === 0x7d) {
        --depth;
      }
    }
    return null;
  }

  // Web messages: workspaceHost.postMessage(value) sends any JSON value to
  // the application.
  function offerPostMessage() {
    const api = Object.freeze({
      postMessage(value) {
        const text = stringify(value);
        if (text === undefined) {
          throw new TypeError('workspaceHost.postMessage: the value has no JSON form');
        }
        const refused = refusal(text);
        if (refused !== null) {
          throw new TypeError('workspaceHost.postMessage: ' + refused);
        }
        // The host refuses larger payloads; say so here rather than lose the message.
        if (utf8.encode(text).length > MAX_MESSAGE_BYTES - MESSAGE_ENVELOPE.length - 1) {
          throw new RangeError('workspaceHost.postMessage: the value is too large');
        }
        sendText(MESSAGE_ENVELOPE + text + '}');
      },
    });
    // Writable and configurable, so that a page of its own "workspaceHost" still works.
    defineProperty(window, 'workspaceHost',
      { value: api, writable: true, configurable: true, enumerable: false });
  }

  // Permissions: headless Chromium refuses every prompt at once, so each ask
  // goes to the application, which answers through answerName(id, allowed)
  // after granting the permission to this document's origin. Only then does
  // the original call run; the engine itself still enforces the grant.
  let nextAskId = 1;
  const pendingAsks = new Map();
  function acceptAnswers() {
    defineProperty(window, answerName, {
      value(id, answer) {
        const settle = pendingAsks.get(id);
        if (settle) {
          pendingAsks.delete(id);
          settle(answer);
        }
      },
      writable: false,
      configurable: false,
      enumerable: false,
    });
  }

  async function alreadyGranted(descriptorName) {
    try {
      const status = await queryPermission.call(permissions, { name: descriptorName });
      return status.state === 'granted';
    } catch {
      return false;
    }
  }

  // Resolves true when the page may go on with a request of `kind`.
  async function askFor(kind, descriptorName) {
    if (await alreadyGranted(descriptorName)) {
      return true;
    }
    return new Promise((resolve) => {
      const id = nextAskId++;
      pendingAsks.set(id, (answer) => resolve(answer === true));
      const activation = navigator.userActivation;
      send({ kind: 'permission', id, permission: kind,
             userInitiated: !!(activation && activation.isActive) });
    });
  }

  function notAllowed() {
    return new DOMException('Permission denied', 'NotAllowedError');
  }

  function wrapUserMedia() {
    const getUserMedia = MediaDevices.prototype.getUserMedia;
    MediaDevices.prototype.getUserMedia = async function (constraints) {
      if (constraints && constraints.video && !(await askFor('camera', 'camera'))) {
        throw notAllowed();
      }
      if (constraints && constraints.audio && !(await askFor('microphone', 'microphone'))) {
        throw notAllowed();
      }
      return getUserMedia.call(this, constraints);
    };
  }

  function wrapGeolocation() {
    const prototype = Geolocation.prototype;
    const getCurrentPosition = prototype.getCurrentPosition;
    const watchPosition = prototype.watchPosition;
    const clearWatch = prototype.clearWatch;
    const denied = () => ({ code: 1, message: 'User denied Geolocation', PERMISSION_DENIED: 1,
                            POSITION_UNAVAILABLE: 2, TIMEOUT: 3 });
    const ask = () => askFor('geoLocation', 'geolocation');

    prototype.getCurrentPosition = function (success, error, options) {
      if (typeof success !== 'function') {
        return getCurrentPosition.call(this, success, error, options);
      }
      ask().then((allowed) => {
        if (allowed) {
          getCurrentPosition.call(this, success, error, options);
        } else if (typeof error === 'function') {
          error(denied());
        }
      });
    };

    // A watch id is due at once, before the answer: ours, mapped to the
    // engine's once the watch really starts.
    const watches = new Map();
    let nextWatchId = 1;
    prototype.watchPosition = function (success, error, options) {
      if (typeof success !== 'function') {
        return watchPosition.call(this, success, error, options);
      }
      const id = nextWatchId++;
      watches.set(id, null);
      ask().then((allowed) => {
        if (!watches.has(id)) {
          return;
        }
        if (allowed) {
          watches.set(id, watchPosition.call(this, success, error, options));
        } else {
          watches.delete(id);
          if (typeof error === 'function') {
            error(denied());
          }
        }
      });
      return id;
    };
    prototype.clearWatch = function (id) {
      const engineId = watches.get(id);
      watches.delete(id);
      if (engineId !== null && engineId !== undefined) {
        clearWatch.call(this, engineId);
      }
    };
  }

  function wrapNotifications() {
    const requestPermission = Notification.requestPermission;
    // The API answers a refusal with "denied" rather than an error.
    Notification.requestPermission = function (callback) {
      const result = askFor('notifications', 'notifications')
        .then((allowed) => (allowed ? requestPermission.call(Notification) : 'denied'));
      if (typeof callback === 'function') {
        result.then(callback);
      }
      return result;
    };
  }

  function wrapClipboardRead() {
    for (const name of ['read', 'readText']) {
      const read = Clipboard.prototype[name];
      if (typeof read !== 'function') {
        continue;
      }
      Clipboard.prototype[name] = async function (...args) {
        if (!(await askFor('clipboardRead', 'clipboard-read'))) {
          throw notAllowed();
        }
        return read.apply(this, args);
      };
    }
  }

  // The context menu is the application's to show, unless the page calls it
  // off. Whether it did is known only once every handler of the page has
  // run, after the event's dispatch: the report waits for that.
  function watchContextMenu() {
    window.addEventListener('contextmenu', event => {
      const target = event.composedPath()[0];
      const element = target instanceof Element ? target : target && target.parentElement;
      const link = element && element.closest('a[href]');
      const field = element instanceof HTMLTextAreaElement ||
        (element instanceof HTMLInputElement && TEXT_INPUT_TYPES.includes(element.type));
      const editable = field || (!!element && element.isContentEditable);
      const selection = field ? element.selectionStart !== element.selectionEnd
        : String(selectionOf.call(window)).length > 0;
      setTimeout(() => {
        if (!event.defaultPrevented) {
          send({ kind: 'contextMenu', link: link ? wellFormed(String(link.href).slice(0, MAX_LINK_LENGTH)) : '',
                 editable, selection });
        }
      });
    }, { capture: true });
  }

  // The tooltip: the title of the innermost element under the pointer that
  // has one, whenever it changes; empty when the pointer leaves it. The
  // application waits the usual delay before it shows it.
  function watchTooltip() {
    let lastTooltip = '';
    function report(text) {
      if (text !== lastTooltip) {
        lastTooltip = text;
        send({ kind: 'tooltip', text: wellFormed(text.slice(0, MAX_TOOLTIP_LENGTH)) });
      }
    }
    window.addEventListener('mouseover', event => {
      const target = event.composedPath()[0];
      const element = target instanceof Element ? target : target && target.parentElement;
      const titled = element && element.closest('[title]');
      report(titled ? String(titled.getAttribute('title')).trim() : '');
    }, { capture: true, passive: true });
    document.addEventListener('mouseleave', () => report(''), { capture: true, passive: true });
    window.addEventListener('mousedown', () => report(''), { capture: true, passive: true });
  }

  // The list of a <select>: the engine draws none, so a press on a closed
  // one, or the keys that open one that has the focus (Alt+Down, Alt+Up, F4,
  // Space), ask the application to show its options under it; its answer
  // (the option's index, or -1 for none) comes like a permission's and picks
  // the option as a user's choice does, with the page's input and change
  // events. A list box (multiple, or a size above 1) is the engine's own.
  function watchSelects() {
    function pick(select, index) {
      if (Number.isInteger(index) && index >= 0 && index < select.options.length &&
          !select.options[index].disabled && index !== select.selectedIndex) {
        select.selectedIndex = index;
        select.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
        select.dispatchEvent(new Event('change', { bubbles: true }));
      }
    }
    function dropDownOf(event) {
      const target = event.composedPath()[0];
      const element = target instanceof Element ? target : target && target.parentElement;
      const select = element && element.closest('select');
      return select instanceof HTMLSelectElement && !select.disabled && !select.multiple &&
        select.size <= 1 ? select : null;
    }
    function openList(event, select) {
      event.preventDefault();
      select.focus();
      const id = nextAskId++;
      pendingAsks.set(id, (answer) => pick(select, answer));
      // As many options as the host takes in one message: long labels
      // would otherwise make it refuse the whole list.
      const items = [];
      let bytes = MESSAGE_BUDGET_RESERVE;
      for (const option of Array.from(select.options).slice(0, MAX_SELECT_OPTIONS)) {
        const item = {
          label: wellFormed(option.label.slice(0, MAX_OPTION_LENGTH)),
          group: option.parentElement instanceof HTMLOptGroupElement
            ? wellFormed(String(option.parentElement.label).slice(0, MAX_OPTION_LENGTH)) : '',
          disabled: option.disabled,
          selected: option.selected,
        };
        bytes += utf8.encode(stringify(item)).length + 1;
        if (bytes > MAX_MESSAGE_BYTES) {
          break;
        }
        items.push(item);
      }
      const box = select.getBoundingClientRect();
      send({ kind: 'select', id, left: box.left, top: box.top, width: box.width,
             height: box.height, items });
    }
    // Only the user's own presses and keys: a list the page's script could
    // open would cover the window at the page's will.
    window.addEventListener('mousedown', event => {
      const select = event.isTrusted && event.button === 0 && dropDownOf(event);
      if (select) {
        openList(event, select);
      }
    }, { capture: true });
    window.addEventListener('keydown', event => {
      const opens = event.altKey ? event.key === 'ArrowDown' || event.key === 'ArrowUp'
        : !event.ctrlKey && !event.metaKey && (event.key === 'F4' || event.key === ' ');
      const select = opens && event.isTrusted && !event.repeat && dropDownOf(event);
      if (select) {
        openList(event, select);
      }
    }, { capture: true });
  }

  // A middle click pastes the desktop's primary selection, which the host
  // brings (editing.js); the engine would paste its own selection after it.
  // Its paste comes as the default of the middle button's release, before
  // any later task.
  function leaveMiddleClickPasteToTheHost() {
    let middleReleased = false;
    window.addEventListener('mouseup', (event) => {
      if (event.isTrusted && event.button === 1) {
        middleReleased = true;
        setTimeout(() => { middleReleased = false; }, 0);
      }
    }, true);
    window.addEventListener('paste', (event) => {
      if (middleReleased && event.isTrusted) {
        event.preventDefault();
        event.stopImmediatePropagation();
      }
    }, true);
  }

  // Not a document the host watches, or one we already run in.
  if (typeof binding !== 'function' || Object.prototype.hasOwnProperty.call(window, answerName)) {
    return;
  }
  watchCursor();
  watchContextMenu();
  watchTooltip();
  acceptAnswers();
  leaveMiddleClickPasteToTheHost();
  if (isMainFrame) {
    watchSelects();
    watchTitle();
    offerPostMessage();
    // The host shows the page fullscreen by maximizing its panel.
    document.addEventListener('fullscreenchange', () => send({ kind: 'fullscreen' }), true);
  }
  // These exist only where the page may use them (secure contexts).
  if (window.MediaDevices && MediaDevices.prototype.getUserMedia) {
    wrapUserMedia();
  }
  if (window.Geolocation) {
    wrapGeolocation();
  }
  if (window.Notification && Notification.requestPermission) {
    wrapNotifications();
  }
  if (window.Clipboard) {
    wrapClipboardRead();
  }
})
