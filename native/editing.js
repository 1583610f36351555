// The clipboard commands of the native host (clipboard_bridge.h), run in the
// main frame with the user's activation each time the user copies, cuts or
// pastes. The host calls this function expression with the command's name and
// JSON values only, so nothing that a page says ever becomes code. What it
// returns is the host's reply: a text, or null.
(function (command, text, x, y) {
  'use strict';

  // Lone surrogates have no UTF-8 form: the host's reply would fail.
  function wellFormed(value) {
    return typeof value === 'string' && typeof value.toWellFormed === 'function'
      ? value.toWellFormed() : value;
  }

  // The document that holds the focus, down through frames of our origin.
  function focusedDocument() {
    let doc = document;
    for (;;) {
      let inner = null;
      try {
        inner = doc.activeElement && doc.activeElement.contentDocument;
      } catch {
        inner = null;
      }
      if (!inner) {
        return doc;
      }
      doc = inner;
    }
  }

  // An input or a text area: their selection is not the document's.
  function isTextControl(element) {
    try {
      return typeof element.value === 'string' && typeof element.selectionStart === 'number';
    } catch {
      return false;
    }
  }

  // A password never leaves its field.
  function selectedText(doc) {
    const active = doc.activeElement;
    if (active && active.type === 'password' && isTextControl(active)) {
      return '';
    }
    if (active && isTextControl(active)) {
      return active.value.slice(active.selectionStart, active.selectionEnd);
    }
    const selection = doc.getSelection();
    return selection ? selection.toString() : '';
  }

  // Runs the page's copy or cut and returns what it put on the clipboard:
  // the data its handler set when it cancelled the event, else the
  // selection.
  function copyOrCut(doc) {
    const active = doc.activeElement;
    if (active && active.type === 'password' && isTextControl(active)) {
      return null;
    }
    const view = doc.defaultView;
    let event = null;
    let selected = '';
    let copied = null;
    // The selection before the page's handlers (a cut's default removes
    // it), the page's data after them; the data can be read only while the
    // event is dispatched.
    const before = (e) => {
      event = e;
      selected = selectedText(doc);
    };
    const after = (e) => {
      copied = e.defaultPrevented ? e.clipboardData.getData('text/plain') : selected;
    };
    view.addEventListener(command, before, true);
    view.addEventListener(command, after);
    try {
      doc.execCommand(command);
    } finally {
      view.removeEventListener(command, before, true);
      view.removeEventListener(command, after);
    }
    // A handler that stopped the event kept its data from us.
    if (copied === null && event && !event.defaultPrevented) {
      copied = selected;
    }
    return copied === '' ? null : wellFormed(copied);
  }

  // The page's paste handlers see the text first and may take it over.
  function paste(doc, target) {
    const view = doc.defaultView;
    const data = new view.DataTransfer();
    data.setData('text/plain', text);
    const event = new view.ClipboardEvent('paste',
      { clipboardData: data, bubbles: true, cancelable: true, composed: true });
    if (target.dispatchEvent(event)) {
      doc.execCommand('insertText', false, text);
    }
    return null;
  }

  function isEditable(element) {
    if (isTextControl(element)) {
      return !element.readOnly && !element.disabled;
    }
    return !!element.isContentEditable;
  }

  // A middle click pastes into the editable element under the pointer, at
  // the pointer where the engine can tell the position.
  function pasteAt() {
    const element = document.elementFromPoint(x, y);
    if (!element || !isEditable(element)) {
      return null;
    }
    element.focus();
    if (!isTextControl(element) && document.caretRangeFromPoint) {
      const caret = document.caretRangeFromPoint(x, y);
      if (caret) {
        const selection = document.getSelection();
        selection.removeAllRanges();
        selection.addRange(caret);
      }
    }
    return paste(document, element);
  }

  const doc = focusedDocument();
  switch (command) {
    case 'copy':
    case 'cut':
      return copyOrCut(doc);
    case 'paste':
      return paste(doc, doc.activeElement || doc.body || doc.documentElement);
    case 'pasteAt':
      return pasteAt();
    case 'selectAll':
      doc.execCommand('selectAll');
      return null;
    case 'selectedText':
      return wellFormed(selectedText(doc)) || null;
  }
  return null;
})
