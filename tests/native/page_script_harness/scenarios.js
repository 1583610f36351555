// Runs each scenario in turn and writes, per scenario, its outcome and what
// reached the binding and the engine into #results as JSON.
const settle = () => new Promise((resolve) => setTimeout(resolve, 10));
const mouse = (id) => document.getElementById(id).dispatchEvent(
  new MouseEvent('mousemove', { bubbles: true, composed: true }));
const geolocationOutcome = (call) => new Promise((resolve) => {
  call((position) => resolve('position ' + position), (error) => resolve('error ' + error.code));
});

// Arrays inside arrays, levels deep.
const nested = (levels) => (levels === 0 ? 0 : [nested(levels - 1)]);
const scenarios = {
  'title set by script': () => { document.title = 'Set'; },
  'title edited in the DOM': () => { document.querySelector('title').textContent = 'Edited'; },
  'title set to the same text': () => { document.title = 'Edited'; },
  'title with a lone surrogate': () => { document.title = 'a\ud800b'; },
  'title too long': () => { document.title = 'x'.repeat(5000); },
  'cursor over a link': () => mouse('link'),
  'cursor over the same link': () => mouse('link'),
  'cursor over an input': () => mouse('field'),
  'cursor with a picture': () => {
    document.getElementById('plain').style.cursor = 'url("data:image/png;base64,AAAA"), move';
    mouse('plain');
  },
  'cursor inside a shadow tree': () => {
    const root = document.getElementById('host').attachShadow({ mode: 'open' });
    root.innerHTML = '<span style="cursor: zoom-in">zoom</span>';
    root.querySelector('span').dispatchEvent(
      new MouseEvent('mousemove', { bubbles: true, composed: true }));
  },
  'camera denied': () => navigator.mediaDevices.getUserMedia({ video: true }),
  'camera allowed': () => {
    decisions.camera = true;
    return navigator.mediaDevices.getUserMedia({ video: true });
  },
  'camera allowed, microphone denied': () =>
    navigator.mediaDevices.getUserMedia({ video: true, audio: true }),
  'camera granted before': () => {
    grantedByEngine.add('camera');
    return navigator.mediaDevices.getUserMedia({ video: true });
  },
  'clipboard denied': () => navigator.clipboard.readText(),
  'clipboard allowed': () => {
    decisions.clipboardRead = true;
    return navigator.clipboard.readText();
  },
  'notifications denied': () => Notification.requestPermission(),
  'notifications allowed': () => {
    decisions.notifications = true;
    return Notification.requestPermission();
  },
  'location denied': () =>
    geolocationOutcome((ok, error) => navigator.geolocation.getCurrentPosition(ok, error)),
  'location allowed': () => {
    decisions.geoLocation = true;
    return geolocationOutcome((ok, error) => navigator.geolocation.getCurrentPosition(ok, error));
  },
  'location watch cleared before the answer': async () => {
    navigator.geolocation.clearWatch(navigator.geolocation.watchPosition(() => {}));
    await settle();
  },
  'location watch allowed, then cleared': async () => {
    const id = navigator.geolocation.watchPosition(() => {});
    await settle();
    navigator.geolocation.clearWatch(id);
    return id;
  },
  'message posted': () => workspaceHost.postMessage({ a: [1, 'ü', null] }),
  'message without a JSON form': () => workspaceHost.postMessage(() => 1),
  'message too large': () => workspaceHost.postMessage('ü'.repeat(600000)),
  'message with a lone surrogate': () => workspaceHost.postMessage({ t: 'a\ud800b' }),
  'message with a lone surrogate in a key': () => workspaceHost.postMessage({ '\udc00': 1 }),
  'message with a surrogate pair and a backslash before u':
    () => workspaceHost.postMessage(['\ud83d\ude00', '\\ud800']),
  'message nested as deep as the host takes': () => workspaceHost.postMessage(nested(63)),
  'message nested deeper than the host takes': () => workspaceHost.postMessage(nested(64)),
  'answer for an ask that does not exist': () => __workspaceAnswer(999, true),
  'answer function replaced': () => {
    window.__workspaceAnswer = null;
    return typeof __workspaceAnswer;
  },
};

(async () => {
  const results = {};
  for (const [name, scenario] of Object.entries(scenarios)) {
    sent.length = 0;
    engineCalls.length = 0;
    const outcome = {};
    try {
      outcome.value = (await scenario()) ?? null;
    } catch (error) {
      outcome.error = error.name;
    }
    await settle();
    outcome.sent = sent.slice();
    outcome.engineCalls = engineCalls.slice();
    results[name] = outcome;
  }
  document.getElementById('results').textContent = JSON.stringify(results);
})();
