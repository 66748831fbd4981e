// Attribute that marks the window's drag area for the shell's drag handling:
// "true" (or empty) = only the marked element itself, "deep" = anything inside it, "false" = never.
export const dragRegionAttribute = 'data-velkaro-drag-region';
