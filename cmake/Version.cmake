# The program's version, one place for the program's build and the sanitizer build.
set(CUCIVO_VERSION 1.0)
