// Anchors the game library while it has no other source.
