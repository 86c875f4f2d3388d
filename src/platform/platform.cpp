// The platform layer library.
