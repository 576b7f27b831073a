#!/usr/bin/env python3
"""The time a text first comes out of a program, without polling its screen.

tmux pipe-pane feeds this the program's terminal output as it arrives; the
moment TEXT has come through, the wall clock in milliseconds since the epoch
is written to stdout. The rest of the stream is read and dropped, so tmux
never waits on the pipe.

    tmux pipe-pane -O -t SESSION 'python3 stamp_output.py TEXT > FILE'
"""
import os
import sys
import time

text = sys.argv[1].encode()
tail = b""
while True:
    chunk = os.read(0, 65536)
    if not chunk:
        break
    now = time.time()
    tail += chunk
    if text in tail:
        print(int(now * 1000), flush=True)
        break
    tail = tail[-len(text):]
while os.read(0, 65536):
    pass
