// Stands in for the host's binding and for the engine's permission-gated
// calls, recording what reaches them. The binding answers each permission ask
// on the next task with the decision in `decisions` (false when none is set).
window.sent = [];
window.decisions = {};
window.engineCalls = [];
window.grantedByEngine = new Set();

window.__workspaceHost = (text) => {
  const message = JSON.parse(text);
  sent.push(message);
  if (message.kind === 'permission') {
    setTimeout(() => __workspaceAnswer(message.id, decisions[message.permission] === true), 0);
  }
};

const record = (call, result) => {
  engineCalls.push(call);
  return result;
};
MediaDevices.prototype.getUserMedia = function (constraints) {
  return Promise.resolve(record('getUserMedia ' + JSON.stringify(constraints), 'stream'));
};
Clipboard.prototype.readText = function () {
  return Promise.resolve(record('readText', 'clipboard text'));
};
Notification.requestPermission = function () {
  return Promise.resolve(record('requestPermission', 'granted'));
};
Geolocation.prototype.getCurrentPosition = function (success) {
  record('getCurrentPosition');
  success('position');
};
Geolocation.prototype.watchPosition = function () {
  return record('watchPosition', 77);
};
Geolocation.prototype.clearWatch = function (id) {
  record('clearWatch ' + id);
};
Permissions.prototype.query = function (descriptor) {
  return Promise.resolve({ state: grantedByEngine.has(descriptor.name) ? 'granted' : 'prompt' });
};
