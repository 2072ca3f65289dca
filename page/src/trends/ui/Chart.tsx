// The chart: uPlot draws the series of every unit on one time axis, an axis a unit, and truth values
// as steps each in a lane of its own. The page reduces the values to what the pixels can show before
// uPlot sees them (see chartTable), so a week of polls draws as fast as an hour. The mouse and the keys
// move the window; the session fetches what it then needs.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import { num, t } from '../../i18n';
import type { Samples } from '../model/samples';
import { chartTable, type ChartTable } from '../model/chart_table';
import { panWindow, zoomWindow, type TimeWindow } from '../model/time_window';
import { tickLabels } from '../model/time_text';
import type { TrendEvent } from '../model/events';
import { EventMarks, type PlotBox } from './EventMarks';

export interface ChartSeries {
  id: string;
  name: string;
  color: string;
  /** The scale it is drawn on: its unit, or the truth lanes. */
  unit: string;
  unitText: string;
  truth: boolean;
  samples: Samples;
  gapMs: number;
}

export interface ChartProps {
  series: ChartSeries[];
  window: TimeWindow;
  events: TrendEvent[];
  english: boolean;
  /** Changes whenever values or the window do. */
  version: number;
  now: () => number;
  onWindow: (w: TimeWindow) => void;
  onReset: () => void;
  onFollow: () => void;
  onCursor: (time: number | null) => void;
}

const LANE = 1.5;
const TRUTH = 'truth';
const scaleOf = (s: ChartSeries) => (s.truth ? TRUTH : `u:${s.unit}`);

/** A y axis's numbers: the point as the separator, no more digits than the step between ticks needs. */
function axisNumbers(splits: (number | null)[]): string[] {
  const shown = splits.filter((v): v is number => v !== null);
  const step = shown.length > 1 ? Math.abs(shown[1] - shown[0]) : 1;
  const digits = step >= 1 ? 0 : Math.min(6, Math.ceil(-Math.log10(step) - 1e-9));
  return splits.map((v) => (v === null ? '' : num(Number(v.toFixed(digits)))));
}

/**
 * The y axes in the order they are laid out, named by their units ("truth" for the lanes of truth
 * values). The canvas holds the axes as pixels; the chart's box says them in words too.
 */
function axisNames(series: ChartSeries[]): string[] {
  const units = [...new Set(series.filter((s) => !s.truth).map((s) => s.unit))];
  return [...units.map((u) => series.find((s) => !s.truth && s.unit === u)!.unitText), ...(series.some((s) => s.truth) ? ['truth'] : [])];
}

// An axis as wide as its longest number, so that four units leave the plot most of the width.
const AXIS_FONT = '12px "Segoe UI", "Noto Sans", "DejaVu Sans", Arial, sans-serif';
let axisText: CanvasRenderingContext2D | null = null;
function axisSize(_u: uPlot, values: string[] | null): number {
  if (!axisText) {
    axisText = document.createElement('canvas').getContext('2d');
    if (axisText) axisText.font = AXIS_FONT;
  }
  const widest = Math.max(0, ...(values ?? []).map((v) => (axisText ? axisText.measureText(v).width : v.length * 7)));
  return Math.ceil(widest) + 14;
}

/** What the chart draws with and how: rebuilt only when the series shown, their units or the language change. */
function structure(series: ChartSeries[], english: boolean): string {
  return JSON.stringify([english, series.map((s) => [s.id, s.color, s.unit, s.truth])]);
}

function options(props: ChartProps, size: { width: number; height: number }, table: { current: ChartTable | null }, win: { current: TimeWindow }, hooks: uPlot.Hooks.Arrays): uPlot.Options {
  const { series, english } = props;
  const truths = series.filter((s) => s.truth);
  const units = [...new Set(series.filter((s) => !s.truth).map((s) => s.unit))];
  const scales: uPlot.Scales = {
    x: { time: true, auto: true, range: () => [win.current.from, win.current.to] },
  };
  const axes: uPlot.Axis[] = [{
    scale: 'x',
    font: AXIS_FONT,
    space: 70,
    size: 46,
    stroke: '#3b4454',
    grid: { stroke: '#eceff4', width: 1 },
    ticks: { stroke: '#dde2ea', width: 1, size: 4 },
    values: (_u, splits, _i, _space, incr) => tickLabels(splits, incr, english),
  }];
  // The first unit's axis on the left with the grid, the next on the right, and so on outwards.
  const yAxis = (scale: string, label: string, extra: Partial<uPlot.Axis>): uPlot.Axis => {
    const index = axes.length - 1;
    return {
      scale,
      label,
      labelSize: label ? 18 : 0,
      labelFont: '600 12px "Segoe UI", "Noto Sans", "DejaVu Sans", Arial, sans-serif',
      side: index % 2 === 0 ? 3 : 1,
      size: axisSize,
      stroke: '#3b4454',
      font: AXIS_FONT,
      grid: { show: index === 0, stroke: '#eceff4', width: 1 },
      ticks: { stroke: '#dde2ea', width: 1, size: 4 },
      ...extra,
    };
  };
  // Truth values take a band at the bottom, a lane each; the numbers keep the rest above it.
  const band = truths.length ? Math.min(0.45, 0.12 + 0.08 * truths.length) : 0;
  for (const unit of units) {
    scales[`u:${unit}`] = {
      auto: true,
      range: (_u, min, max) => {
        if (min === null || max === null || !Number.isFinite(min) || !Number.isFinite(max)) return [0, 1];
        const pad = max > min ? (max - min) * 0.08 : Math.max(Math.abs(max) * 0.05, 1);
        const lo = min - pad;
        const hi = max + pad;
        return [hi - (hi - lo) / (1 - band), hi];
      },
    };
    const first = series.find((s) => !s.truth && s.unit === unit)!;
    // No numbers beside the truth lanes: the scale runs on down there only to make room for them.
    const above = (u: uPlot, splits: number[]) => {
      const { min, max } = u.scales[`u:${unit}`];
      const floor = min === undefined || max === undefined ? -Infinity : min + (max - min) * band;
      return splits.map((v) => (v >= floor ? v : null));
    };
    axes.push(yAxis(`u:${unit}`, first.unitText, {
      values: (_u, splits) => axisNumbers(splits),
      filter: above,
      ticks: { stroke: '#dde2ea', width: 1, size: 4, filter: above },
      grid: { show: axes.length === 1, stroke: '#eceff4', width: 1, filter: above },
    }));
  }
  if (truths.length) {
    const height = (truths.length - 1) * LANE + 1.6;
    scales[TRUTH] = { auto: false, range: () => [-0.3, -0.3 + height / band] };
    const splits = truths.flatMap((_, k) => [k * LANE, k * LANE + 1]);
    axes.push(yAxis(TRUTH, '', {
      splits: () => splits,
      values: (_u, ticks) => ticks.map((v) => (Math.abs(v - Math.round(v / LANE) * LANE) < 0.01 ? t('no') : t('yes'))),
    }));
  }
  // Without any series, the chart still shows the time axis and the events.
  if (axes.length === 1) {
    scales.empty = { auto: false, range: [0, 1] };
    axes.push({ scale: 'empty', show: false });
  }
  return {
    width: size.width,
    height: size.height,
    ms: 1,
    pxAlign: false,
    legend: { show: false },
    hooks,
    // The first row of event labels stands above the plot.
    padding: [22, 8, 0, 8],
    scales,
    axes,
    cursor: {
      x: true,
      y: false,
      points: { show: false },
      drag: { x: true, y: false, setScale: false, dist: 4 },
    },
    series: [
      {},
      ...series.map((s): uPlot.Series => ({
        label: s.name,
        scale: scaleOf(s),
        stroke: s.color,
        // One pixel: the canvas draws such lines by its path for hairlines, several times faster than
        // wider ones where the web engine draws without a graphics card.
        width: 1,
        points: { show: false },
        paths: s.truth ? uPlot.paths.stepped!({ align: 1 }) : uPlot.paths.linear!(),
        // The page found the silences in the values (chartTable): the line across them is clipped away.
        gaps: (u, i) => {
          const found = table.current?.gaps[i - 1] ?? [];
          const out: [number, number][] = [];
          for (let k = 0; k < found.length; k += 2) {
            out.push([Math.round(u.valToPos(found[k], 'x', true)) + 1, Math.round(u.valToPos(found[k + 1], 'x', true)) - 1]);
          }
          return out;
        },
      })),
    ],
  };
}

export function Chart(props: ChartProps) {
  const box = useRef<HTMLDivElement>(null);
  const host = useRef<HTMLDivElement>(null);
  const plot = useRef<uPlot | null>(null);
  const table = useRef<ChartTable | null>(null);
  const win = useRef<TimeWindow>(props.window);
  const latest = useRef(props);
  latest.current = props;
  const built = useRef('');
  const frame = useRef(0);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  const [area, setArea] = useState<PlotBox | null>(null);

  // The chart fills its box, whatever the window's size.
  useLayoutEffect(() => {
    const el = box.current!;
    const measure = () => setSize((old) => {
      const next = { width: Math.max(200, Math.floor(el.clientWidth)), height: Math.max(150, Math.floor(el.clientHeight)) };
      return old && old.width === next.width && old.height === next.height ? old : next;
    });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  /**
   * The table for the window and the plot's width, handed to uPlot. Both steps are timed (User Timing,
   * "trends-table" and "trends-draw") for whoever observes them, and not kept in the page's timeline.
   */
  const draw = () => {
    frame.current = 0;
    const u = plot.current;
    if (!u) return;
    const p = latest.current;
    performance.mark('trends-draw-start');
    win.current = p.window;
    const lanes = p.series.filter((s) => s.truth).length;
    let lane = 0;
    const columns = Math.max(1, Math.round(u.bbox.width / uPlot.pxRatio));
    table.current = chartTable(p.series.map((s) => ({
      samples: s.samples, gapMs: s.gapMs, step: s.truth, offset: s.truth ? (lanes - 1 - lane++) * LANE : 0,
    })), p.window.from, p.window.to, columns);
    performance.measure('trends-table', 'trends-draw-start');
    u.batch(() => {
      u.setData([table.current!.x, ...table.current!.ys] as uPlot.AlignedData);
    });
    performance.measure('trends-draw', 'trends-draw-start');
    performance.clearMarks('trends-draw-start');
    performance.clearMeasures('trends-table');
    performance.clearMeasures('trends-draw');
    setArea((old) => {
      const next = { left: u.bbox.left / uPlot.pxRatio, top: u.bbox.top / uPlot.pxRatio, width: u.bbox.width / uPlot.pxRatio, height: u.bbox.height / uPlot.pxRatio };
      return old && old.left === next.left && old.top === next.top && old.width === next.width && old.height === next.height ? old : next;
    });
  };

  // Built anew when the series, their units or the language change; resized in place.
  useLayoutEffect(() => {
    if (!size) return;
    const key = structure(props.series, props.english);
    if (plot.current && built.current === key) {
      if (plot.current.width !== size.width || plot.current.height !== size.height) {
        plot.current.setSize(size);
        draw();
      }
      return;
    }
    plot.current?.destroy();
    built.current = key;
    win.current = props.window;
    const hooks: uPlot.Hooks.Arrays = {
      // A stretch selected with the mouse becomes the window; the session fetches its values.
      setSelect: [(self) => {
        const { left, width } = self.select;
        if (width > 3) latest.current.onWindow({ from: self.posToVal(left, 'x'), to: self.posToVal(left + width, 'x') });
        self.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
      }],
      setCursor: [(self) => {
        const left = self.cursor.left ?? -1;
        latest.current.onCursor(left >= 0 ? self.posToVal(left, 'x') : null);
      }],
    };
    plot.current = new uPlot(options(props, size, table, win, hooks), undefined, host.current!);
    draw();
  }, [size, structure(props.series, props.english)]);

  useEffect(() => () => {
    plot.current?.destroy();
    plot.current = null;
    if (frame.current) cancelAnimationFrame(frame.current);
  }, []);

  // New values or another window: drawn once a frame, however many wheel turns came in it.
  useLayoutEffect(() => {
    if (!plot.current || frame.current) return;
    frame.current = requestAnimationFrame(draw);
  }, [props.version, props.window.from, props.window.to]);

  // The mouse: the wheel zooms about the pointer (Shift or a sideways wheel moves); Shift and drag, or
  // the middle button, moves the window; a drag selects a stretch to zoom onto (uPlot's own); a double
  // click shows the whole span.
  useEffect(() => {
    const el = box.current!;
    const over = () => plot.current?.over;
    const timeAt = (clientX: number) => {
      const u = plot.current!;
      const r = u.over.getBoundingClientRect();
      return u.posToVal(clientX - r.left, 'x');
    };
    const wheel = (e: WheelEvent) => {
      const o = over();
      if (!o || !o.contains(e.target as Node)) return;
      e.preventDefault();
      const p = latest.current;
      const scale = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? 400 : 1;
      const sideways = Math.abs(e.deltaX) > Math.abs(e.deltaY);
      if (e.shiftKey || sideways) {
        const d = (sideways ? e.deltaX : e.deltaY) * scale;
        p.onWindow(panWindow(p.window, Math.max(-0.5, Math.min(0.5, d / 1000)), p.now()));
      } else {
        const factor = Math.pow(1.0015, Math.max(-400, Math.min(400, e.deltaY * scale)));
        p.onWindow(zoomWindow(p.window, factor, timeAt(e.clientX)));
      }
    };
    let drag: { x: number; start: TimeWindow; width: number } | null = null;
    const down = (e: MouseEvent) => {
      const o = over();
      if (!o || !o.contains(e.target as Node) || !(e.shiftKey || e.button === 1)) return;
      // Before uPlot starts a selection of its own; the keys go on working on the chart.
      e.preventDefault();
      e.stopPropagation();
      el.focus();
      drag = { x: e.clientX, start: latest.current.window, width: o.clientWidth };
      window.addEventListener('mousemove', move);
      window.addEventListener('mouseup', up);
    };
    const move = (e: MouseEvent) => {
      if (!drag) return;
      const p = latest.current;
      const share = -(e.clientX - drag.x) / Math.max(1, drag.width);
      p.onWindow(panWindow(drag.start, share, p.now()));
    };
    const up = () => {
      drag = null;
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
    };
    const dbl = (e: MouseEvent) => {
      const o = over();
      if (!o || !o.contains(e.target as Node)) return;
      // uPlot's own double click would fit the axis to the values, not to the span chosen.
      e.stopPropagation();
      latest.current.onReset();
    };
    el.addEventListener('wheel', wheel, { passive: false });
    el.addEventListener('mousedown', down, true);
    el.addEventListener('dblclick', dbl, true);
    return () => {
      up();
      el.removeEventListener('wheel', wheel);
      el.removeEventListener('mousedown', down, true);
      el.removeEventListener('dblclick', dbl, true);
    };
  }, []);

  // The keys, while the chart has the focus: arrows move, + and − zoom, Home the whole span, End follows.
  const key = (e: KeyboardEvent) => {
    const p = latest.current;
    const moves: Record<string, number> = { ArrowLeft: -0.1, ArrowRight: 0.1, PageUp: -1, PageDown: 1 };
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key in moves) p.onWindow(panWindow(p.window, moves[e.key] * (e.shiftKey ? 5 : 1), p.now()));
    else if (e.key === '+' || e.key === '=') p.onWindow(zoomWindow(p.window, 2 / 3));
    else if (e.key === '-' || e.key === '_') p.onWindow(zoomWindow(p.window, 3 / 2));
    else if (e.key === 'Home') p.onReset();
    else if (e.key === 'End') p.onFollow();
    else return;
    e.preventDefault();
  };

  return (
    <div class="trends-chart" ref={box} tabIndex={0} onKeyDown={key} data-testid="chart" aria-label={t('trendsChart')}
      data-from={Math.round(props.window.from)} data-to={Math.round(props.window.to)} data-axes={axisNames(props.series).join('|')}>
      <div ref={host} />
      {area && <EventMarks events={props.events} window={props.window} area={area} english={props.english} />}
    </div>
  );
}
