// A window that makes its widgets: the way the binding's arrows run.
