"""Converters from GROMACS force-field data to the program's own force-field files."""
