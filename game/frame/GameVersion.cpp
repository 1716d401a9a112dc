// Keeps the game library non-empty while the game is assembled.
const char* glomerGameVersion() { return "0.1"; }
