import type { ReactNode } from 'react';
import { Card, type CardSurface } from './Card';
import { mergeClassNames } from './mergeClassNames';

/**
 * The card at the top of a page: an optional small caption, the page's title (after its icon,
 * when given) and an optional line under it; `children` stand on the right.
 */
export function PageHeader(props: {
  title: ReactNode;
  caption?: ReactNode;
  line?: ReactNode;
  icon?: ReactNode;
  surface?: CardSurface;
  className?: string;
  /** Classes added to the caption, the title and the line. */
  classes?: { caption?: string; title?: string; line?: string };
  children?: ReactNode;
}) {
  const classes = props.classes ?? {};
  return (
    <Card
      as="header"
      surface={props.surface}
      className={mergeClassNames(
        'flex flex-wrap items-center justify-between gap-4 p-6',
        props.className,
      )}
    >
      <div>
        {props.caption !== undefined && (
          <p
            className={mergeClassNames(
              'text-xs font-bold tracking-widest text-slate-500 uppercase',
              classes.caption,
            )}
          >
            {props.caption}
          </p>
        )}
        <h1
          className={mergeClassNames(
            'text-2xl font-black text-slate-900',
            props.icon !== undefined && 'flex items-center gap-2',
            classes.title,
          )}
        >
          {props.icon}
          {props.title}
        </h1>
        {props.line !== undefined && (
          <p className={mergeClassNames('text-sm text-slate-600', classes.line)}>{props.line}</p>
        )}
      </div>
      {props.children}
    </Card>
  );
}
