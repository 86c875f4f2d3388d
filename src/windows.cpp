// Anchor source of the window library; the subsystems add their own files.
