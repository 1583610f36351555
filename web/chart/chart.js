'use strict';

// A candlestick chart of made-up prices: the page works offline, so the data
// is a random walk seeded by the symbol's name (the same name always shows
// the same market).

const COLORS = {
  background: '#161b26',
  grid: '#222938',
  axisText: '#8a93a6',
  up: '#26a69a',
  down: '#ef5350',
  average: '#f5a623',
  crosshair: '#9aa4b8',
  label: '#2a3246',
};
const CANDLE_COUNT = 600;
const AVERAGE_LENGTH = 20;
const PRICE_AXIS_WIDTH = 64;
const TIME_AXIS_HEIGHT = 24;
const MIN_SPACING = 3;
const MAX_SPACING = 48;
const DAY_MS = 24 * 60 * 60 * 1000;

function seededRandom(text) {
  let seed = 2166136261;
  for (const c of text) {
    seed = Math.imul(seed ^ c.codePointAt(0), 16777619);
  }
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function makeCandles(symbol) {
  const random = seededRandom(symbol);
  const candles = [];
  const start = Date.UTC(2024, 0, 1);
  let close = 80 + random() * 120;
  let trend = 0;
  for (let i = 0; i < CANDLE_COUNT; i++) {
    trend = trend * 0.96 + (random() - 0.5) * 0.004;
    const open = close;
    close = Math.max(1, open * (1 + trend + (random() - 0.5) * 0.04));
    const high = Math.max(open, close) * (1 + random() * 0.015);
    const low = Math.min(open, close) * (1 - random() * 0.015);
    const volume = 2e5 + random() * 8e5 * (1 + Math.abs(close - open) / open * 20);
    candles.push({ time: start + i * DAY_MS, open, high, low, close, volume });
  }
  let sum = 0;
  candles.forEach((candle, i) => {
    sum += candle.close;
    if (i >= AVERAGE_LENGTH) sum -= candles[i - AVERAGE_LENGTH].close;
    candle.average = i >= AVERAGE_LENGTH - 1 ? sum / AVERAGE_LENGTH : null;
  });
  return candles;
}

// A step of 1, 2 or 5 times a power of ten that gives about `count` lines.
function niceStep(range, count) {
  const raw = range / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  const fraction = raw / power;
  return power * (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10);
}

const price = (value) => value.toFixed(2);
const dateText = (time) =>
  new Date(time).toLocaleDateString('en-GB', { day: 'numeric', month: 'short', timeZone: 'UTC' });
const fullDateText = (time) =>
  new Date(time).toLocaleDateString('en-GB',
    { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' });

class CandleChart {
  constructor(canvas, legend) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.legend = legend;
    this.spacing = 9;
    this.hover = null;
    this.drag = null;
    this.frameRequested = false;
    new ResizeObserver(() => this.resize()).observe(canvas);
    this.listen();
  }

  show(symbol) {
    this.candles = makeCandles(symbol);
    this.rightIndex = this.candles.length - 1 + 3;
    this.requestDraw();
  }

  listen() {
    const canvas = this.canvas;
    canvas.addEventListener('pointerdown', (event) => {
      canvas.setPointerCapture(event.pointerId);
      this.drag = { x: event.offsetX, rightIndex: this.rightIndex };
      canvas.classList.add('dragging');
    });
    canvas.addEventListener('pointermove', (event) => {
      if (this.drag) {
        this.rightIndex = this.clampRight(
          this.drag.rightIndex - (event.offsetX - this.drag.x) / this.spacing);
      }
      this.hover = { x: event.offsetX, y: event.offsetY };
      this.requestDraw();
    });
    const endDrag = () => {
      this.drag = null;
      canvas.classList.remove('dragging');
    };
    canvas.addEventListener('pointerup', endDrag);
    canvas.addEventListener('pointercancel', endDrag);
    canvas.addEventListener('pointerleave', () => {
      this.hover = null;
      this.requestDraw();
    });
    canvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      this.zoom(Math.exp(-event.deltaY * 0.0015), event.offsetX);
    }, { passive: false });
  }

  // Zooms around the pointer: the candle under it stays where it is.
  zoom(factor, x) {
    const spacing = Math.min(MAX_SPACING, Math.max(MIN_SPACING, this.spacing * factor));
    const fromRight = (this.plotWidth() - x) / this.spacing;
    const anchor = this.rightIndex - fromRight;
    this.spacing = spacing;
    this.rightIndex = this.clampRight(anchor + (this.plotWidth() - x) / spacing);
    this.requestDraw();
  }

  clampRight(index) {
    const visible = this.plotWidth() / this.spacing;
    return Math.min(this.candles.length - 1 + visible * 0.5, Math.max(visible * 0.5, index));
  }

  plotWidth() { return this.width - PRICE_AXIS_WIDTH; }
  plotHeight() { return this.height - TIME_AXIS_HEIGHT; }
  xOf(index) { return this.plotWidth() - (this.rightIndex - index + 0.5) * this.spacing; }
  indexAt(x) { return Math.round(this.rightIndex - (this.plotWidth() - x) / this.spacing + 0.5); }

  resize() {
    this.pixelRatio = window.devicePixelRatio;
    const ratio = this.pixelRatio || 1;
    const box = this.canvas.getBoundingClientRect();
    this.width = Math.max(1, box.width);
    this.height = Math.max(1, box.height);
    this.canvas.width = Math.round(this.width * ratio);
    this.canvas.height = Math.round(this.height * ratio);
    this.context.setTransform(ratio, 0, 0, ratio, 0, 0);
    if (this.candles) {
      this.rightIndex = this.clampRight(this.rightIndex);
      this.draw();
    }
  }

  requestDraw() {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame(() => {
      this.frameRequested = false;
      this.draw();
    });
  }

  draw() {
    if (!this.width) return;
    // One canvas pixel per device pixel keeps the chart sharp; the engine
    // reports no change of density (a window moved to another screen), so it
    // is checked at every drawing.
    if (window.devicePixelRatio !== this.pixelRatio) {
      this.resize();
      return;
    }
    const c = this.context;
    c.fillStyle = COLORS.background;
    c.fillRect(0, 0, this.width, this.height);

    const first = Math.max(0, Math.floor(this.rightIndex - this.plotWidth() / this.spacing));
    const last = Math.min(this.candles.length - 1, Math.ceil(this.rightIndex));
    const visible = this.candles.slice(first, last + 1);
    const low = Math.min(...visible.map((candle) => candle.low));
    const high = Math.max(...visible.map((candle) => candle.high));
    const margin = (high - low) * 0.08 || 1;
    const scale = { low: low - margin, high: high + margin };
    const yOf = (value) =>
      (this.plotHeight() * 0.78) * (scale.high - value) / (scale.high - scale.low) + 8;

    this.drawGrid(scale, yOf, first, last);
    c.save();
    c.beginPath();
    c.rect(0, 0, this.plotWidth(), this.plotHeight());
    c.clip();
    this.drawVolumes(first, last);
    this.drawCandles(first, last, yOf);
    this.drawAverage(first, last, yOf);
    c.restore();
    this.drawCrosshair(scale, yOf);
  }

  drawGrid(scale, yOf, first, last) {
    const c = this.context;
    c.font = '11px system-ui, "DejaVu Sans", sans-serif';
    c.textBaseline = 'middle';
    c.lineWidth = 1;
    const step = niceStep(scale.high - scale.low, 6);
    for (let value = Math.ceil(scale.low / step) * step; value < scale.high; value += step) {
      const y = Math.round(yOf(value)) + 0.5;
      c.strokeStyle = COLORS.grid;
      c.beginPath();
      c.moveTo(0, y);
      c.lineTo(this.plotWidth(), y);
      c.stroke();
      c.fillStyle = COLORS.axisText;
      c.fillText(price(value), this.plotWidth() + 8, y);
    }
    const every = Math.max(1, Math.ceil(90 / this.spacing));
    c.textAlign = 'center';
    for (let i = first - (first % every); i <= last; i += every) {
      if (i < first) continue;
      const x = Math.round(this.xOf(i)) + 0.5;
      c.strokeStyle = COLORS.grid;
      c.beginPath();
      c.moveTo(x, 0);
      c.lineTo(x, this.plotHeight());
      c.stroke();
      if (x < 30 || x > this.plotWidth() - 30) continue;
      c.fillStyle = COLORS.axisText;
      c.fillText(dateText(this.candles[i].time), x, this.plotHeight() + TIME_AXIS_HEIGHT / 2);
    }
    c.textAlign = 'start';
    c.strokeStyle = COLORS.grid;
    c.strokeRect(0.5, 0.5, this.plotWidth(), this.plotHeight());
  }

  drawVolumes(first, last) {
    const c = this.context;
    const most = Math.max(...this.candles.slice(first, last + 1).map((candle) => candle.volume));
    const band = this.plotHeight() * 0.18;
    const width = Math.max(1, this.spacing * 0.7);
    for (let i = first; i <= last; i++) {
      const candle = this.candles[i];
      const height = band * candle.volume / most;
      c.fillStyle = candle.close >= candle.open ? 'rgba(38,166,154,0.28)' : 'rgba(239,83,80,0.28)';
      c.fillRect(this.xOf(i) - width / 2, this.plotHeight() - height, width, height);
    }
  }

  drawCandles(first, last, yOf) {
    const c = this.context;
    const body = Math.max(1, Math.round(this.spacing * 0.7));
    for (let i = first; i <= last; i++) {
      const candle = this.candles[i];
      const x = Math.round(this.xOf(i));
      c.fillStyle = candle.close >= candle.open ? COLORS.up : COLORS.down;
      c.fillRect(x, Math.round(yOf(candle.high)), 1, Math.max(1, yOf(candle.low) - yOf(candle.high)));
      const top = Math.round(yOf(Math.max(candle.open, candle.close)));
      const bottom = Math.round(yOf(Math.min(candle.open, candle.close)));
      c.fillRect(x - Math.floor(body / 2), top, body, Math.max(1, bottom - top));
    }
  }

  drawAverage(first, last, yOf) {
    const c = this.context;
    c.strokeStyle = COLORS.average;
    c.lineWidth = 1.5;
    c.beginPath();
    let drawing = false;
    for (let i = first; i <= last; i++) {
      const average = this.candles[i].average;
      if (average === null) continue;
      drawing ? c.lineTo(this.xOf(i), yOf(average)) : c.moveTo(this.xOf(i), yOf(average));
      drawing = true;
    }
    c.stroke();
  }

  drawCrosshair(scale, yOf) {
    const index = this.hover ? this.indexAt(this.hover.x) : -1;
    const inside = this.hover && this.hover.x < this.plotWidth() && this.hover.y < this.plotHeight()
      && index >= 0 && index < this.candles.length;
    this.showLegend(inside ? this.candles[index] : this.candles[this.candles.length - 1]);
    if (!inside) return;
    const c = this.context;
    const x = Math.round(this.xOf(index)) + 0.5;
    const y = Math.round(this.hover.y) + 0.5;
    c.strokeStyle = COLORS.crosshair;
    c.lineWidth = 1;
    c.setLineDash([4, 4]);
    c.beginPath();
    c.moveTo(x, 0);
    c.lineTo(x, this.plotHeight());
    c.moveTo(0, y);
    c.lineTo(this.plotWidth(), y);
    c.stroke();
    c.setLineDash([]);

    const value = scale.high - (y - 8) / (this.plotHeight() * 0.78) * (scale.high - scale.low);
    this.axisLabel(price(value), this.plotWidth() + 2, y - 9, PRICE_AXIS_WIDTH - 4, 'start');
    const date = fullDateText(this.candles[index].time);
    this.axisLabel(date, x - 46, this.plotHeight() + 3, 92, 'center');
  }

  axisLabel(text, x, y, width, align) {
    const c = this.context;
    c.fillStyle = COLORS.label;
    c.fillRect(x, y, width, 18);
    c.fillStyle = '#ffffff';
    c.textAlign = align;
    c.fillText(text, align === 'center' ? x + width / 2 : x + 6, y + 9);
    c.textAlign = 'start';
  }

  showLegend(candle) {
    const parts = [
      fullDateText(candle.time), `O ${price(candle.open)}`, `H ${price(candle.high)}`,
      `L ${price(candle.low)}`, `C ${price(candle.close)}`,
      `Vol ${(candle.volume / 1e6).toFixed(2)}M`,
    ];
    this.legend.replaceChildren(...parts.map((part) => {
      const item = document.createElement('b');
      item.textContent = part;
      return item;
    }));
  }
}

function showQuote(symbol, candles) {
  const last = candles[candles.length - 1];
  const before = candles[candles.length - 2];
  const change = (last.close - before.close) / before.close * 100;
  document.getElementById('symbol-name').textContent = symbol;
  document.getElementById('last-price').textContent = price(last.close);
  const changeText = document.getElementById('change');
  changeText.textContent = `${change >= 0 ? '+' : ''}${change.toFixed(2)}%`;
  changeText.className = `change ${change >= 0 ? 'up' : 'down'}`;
  document.title = `${symbol} · Workspace Charts`;
}

function setUpSymbol(chart) {
  const form = document.getElementById('symbol-form');
  const input = document.getElementById('symbol-input');
  const show = () => {
    const symbol = input.value.trim().toUpperCase() || 'WSX/USD';
    chart.show(symbol);
    showQuote(symbol, chart.candles);
  };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    show();
  });
  show();
}

function setUpCamera() {
  const button = document.getElementById('camera-button');
  const status = document.getElementById('camera-status');
  const preview = document.getElementById('camera-preview');
  const report = (text, kind) => {
    status.textContent = text;
    status.className = `chip ${kind}`;
  };
  button.addEventListener('click', async () => {
    button.disabled = true;
    report('asking…', '');
    try {
      const stream = await navigator.mediaDevices.getUserMedia({ video: true });
      preview.srcObject = stream;
      preview.hidden = false;
      report('allowed', 'allowed');
    } catch (error) {
      if (error.name === 'NotAllowedError' || error.name === 'SecurityError') {
        report('denied', 'denied');
      } else if (error.name === 'NotFoundError') {
        report('allowed, no camera found', 'allowed');
      } else {
        report(`failed: ${error.name}`, 'denied');
      }
    } finally {
      button.disabled = false;
    }
  });
}

setUpSymbol(new CandleChart(document.getElementById('chart'), document.getElementById('legend')));
setUpCamera();
