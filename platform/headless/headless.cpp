// The headless back end: no window, no audio thread; tests and tools link it.
