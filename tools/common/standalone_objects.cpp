// The game's global objects for the tools and the unit tests: each built without reading any
// file. Add an object here when engine or game code that tools or tests link refers to it.
