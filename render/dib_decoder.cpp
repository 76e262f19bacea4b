// Placeholder until the DIB decoder lands.
