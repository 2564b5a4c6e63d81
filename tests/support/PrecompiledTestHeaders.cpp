// The unit that builds the precompiled header every test binary reads.
