"""The Python tests, one package per target, run as modules (docs/tests.md)."""
