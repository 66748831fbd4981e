// Stands in, in the built front end, for the PDF writer's optional add-ons (HTML capture,
// SVG drawing, HTML cleaning). Nothing here calls the writer's html() or addSvgAsImage(), so
// their code is left out of what ships; if a call ever reaches one, it fails plainly.
throw new Error(
  'This PDF add-on is not part of the build: html() and addSvgAsImage() of the PDF writer are not available.',
);
