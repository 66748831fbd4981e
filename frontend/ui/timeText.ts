// Times of day typed in 24-hour form: "14:30", "9:05", "14h30", "1430".

/** The time a typed text means, as 'HH:MM', or undefined when it is not a time of day. */
export function parseTimeText(text: string): string | undefined {
  const trimmed = text.trim().toLowerCase();
  const match =
    /^(\d{1,2})\s*[:h]\s*(\d{2})$/.exec(trimmed) ??
    /^(\d{1,2})h$/.exec(trimmed) ??
    /^(\d{2})(\d{2})$/.exec(trimmed);
  if (!match) return undefined;
  const hours = Number(match[1]);
  const minutes = Number(match[2] ?? '0');
  if (hours > 23 || minutes > 59) return undefined;
  return `${String(hours).padStart(2, '0')}:${String(minutes).padStart(2, '0')}`;
}
