// The precompiled headers every test binary reuses are built with this file.
