// A widget that the window makes.
