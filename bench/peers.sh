#!/bin/sh
# Veltrane beside vim and nano at a terminal: first screen, bytes per key, memory.
exec python3 "$(dirname "$0")/peers.py" "$@"
