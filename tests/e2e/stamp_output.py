#!/usr/bin/env python3
"""The times texts first come out of a program, without polling its screen.

tmux pipe-pane feeds this the program's terminal output as it arrives; as
each TEXT, in the order given, comes through, the wall clock in milliseconds
since the epoch is written to stdout, one line each. The rest of the stream
is read and dropped, so tmux never waits on the pipe.

    tmux pipe-pane -O -t SESSION 'python3 stamp_output.py TEXT... > FILE'
"""
import os
import sys
import time

texts = [arg.encode() for arg in sys.argv[1:]]
tail = b""
while texts:
    chunk = os.read(0, 65536)
    if not chunk:
        break
    now = time.time()
    tail += chunk
    while texts and texts[0] in tail:
        tail = tail[tail.index(texts[0]) + len(texts[0]):]
        texts.pop(0)
        print(int(now * 1000), flush=True)
    tail = tail[-max((len(t) for t in texts), default=0):] if texts else b""
while os.read(0, 65536):
    pass
