#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A hostile stand-in for a PostgreSQL server, on the loopback only, for one connection:
#   refuse-tls: answers a TLS request with "N" (no TLS), then logs whatever the client sends;
#   error:      answers the startup with an error whose text carries terminal escapes.
# Usage: fake_pg.py MODE PORTFILE LOGFILE
import socket
import struct
import sys

mode, port_file, log_file = sys.argv[1:4]
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(1)
server.settimeout(30)
with open(port_file, "w") as f:
    f.write(str(server.getsockname()[1]))
received = b""
try:
    conn, _ = server.accept()
    conn.settimeout(10)
    first = conn.recv(8)
    received += first
    if len(first) == 8 and struct.unpack("!ii", first) == (8, 80877103):  # SSLRequest
        conn.sendall(b"N")
    if mode == "error":
        received += conn.recv(65536)  # the startup packet
        fields = b"SFATAL\0C28000\0Mno entry for \x1b[31mrole\x1b[0m\x07 here\0\0"
        conn.sendall(b"E" + struct.pack("!i", 4 + len(fields)) + fields)
    while True:
        chunk = conn.recv(65536)
        if not chunk:
            break
        received += chunk
except (socket.timeout, ConnectionError):
    pass
with open(log_file, "wb") as f:
    f.write(received)
