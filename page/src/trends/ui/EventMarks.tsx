// The events on the chart: a line at each with a short label at the top; the label's hover lists what
// happened, when, to which controller and the program's details. Events closer than a label's width
// share one mark.
import { eventLong, eventMarks, eventShort, eventTone, type EventMark, type TrendEvent } from '../model/events';
import { fullTime } from '../model/time_text';
import type { TimeWindow } from '../model/time_window';
import { tf } from '../../i18n';

/** Where the plot lies in the chart's box, in CSS pixels. */
export interface PlotBox { left: number; top: number; width: number; height: number }

// Events a few pixels apart are one moment on the chart; labels that would cover each other take rows.
const APART_PX = 6;
const ROWS = 3;
const ROW_PX = 18;
const LISTED = 12;

const labelOf = (m: EventMark) => `${eventShort(m.events[0].kind)}${m.events.length > 1 ? ` +${m.events.length - 1}` : ''}`;
// Measured in the labels' font, with their padding.
let measure: CanvasRenderingContext2D | null = null;
const widthOf = (m: EventMark) => {
  if (!measure) {
    measure = document.createElement('canvas').getContext('2d');
    if (measure) measure.font = `11px ${getComputedStyle(document.body).fontFamily}`;
  }
  return (measure ? measure.measureText(labelOf(m)).width : labelOf(m).length * 7) + 14;
};

export function EventMarks({ events, window: w, area, english }: { events: TrendEvent[]; window: TimeWindow; area: PlotBox; english: boolean }) {
  const span = Math.max(1, w.to - w.from);
  const marks = eventMarks(events, (time) => ((time - w.from) / span) * area.width, area.width, APART_PX, widthOf, ROWS);
  return (
    <div class="ev-layer" style={{ left: `${area.left}px`, top: `${area.top}px`, width: `${area.width}px`, height: `${area.height}px` }} data-testid="event-marks">
      {marks.map((m) => {
        const first = m.events[0];
        return (
          <div key={`${first.time}|${first.kind}`} class={`ev-mark ev-${eventTone(first.kind)} ${m.flip ? 'ev-flip' : ''} ${m.x > area.width / 2 ? 'ev-tip-left' : ''}`}
            style={{ left: `${m.x}px`, '--row': `${m.row * ROW_PX}px` }} data-testid="event-mark" data-kind={first.kind} data-count={m.events.length}>
            <span class="ev-label">{labelOf(m)}</span>
            <div class="ev-tip" role="tooltip">
              {m.events.slice(0, LISTED).map((e, i) => (
                <div class="ev-item" key={i}>
                  <div><b>{eventLong(e.kind)}</b> <span class="muted">{fullTime(e.time, english)}</span></div>
                  {(e.serial || e.detail) && <div class="ev-detail">{[e.serial, e.detail].filter((x) => x).join(' · ')}</div>}
                </div>
              ))}
              {m.events.length > LISTED && <div class="muted">{tf('vMore', m.events.length - LISTED)}</div>}
            </div>
          </div>
        );
      })}
    </div>
  );
}
