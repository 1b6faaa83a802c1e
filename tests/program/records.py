"""The two record layouts of User.Dat and Hscore.DAT, for making fixture files and reading
results in the real-program tests. 128-byte records, little-endian fields, names as 20
bytes of Shift-JIS padded with spaces."""

import struct

RECORD = 128


def name_bytes(name):
    raw = name.encode("cp932")[:20]
    return raw + b" " * (20 - len(raw))


def user_record(name, games=0, average=0, hits=0, shots=0):
    return (name_bytes(name) + struct.pack("<hhhi", games, average, hits, shots)).ljust(RECORD, b"\0")


def score_record(name, score, time_limit=30, speed=13, date=46000.0, time_of_day=0.5):
    fields = name_bytes(name) + struct.pack("<hhhdd", score, time_limit, speed, date, time_of_day)
    return fields.ljust(RECORD, b"\0")


def record(data, n):
    """Record n (from 1) of a file's bytes; missing bytes read as zeros."""
    return data[(n - 1) * RECORD:n * RECORD].ljust(RECORD, b"\0")


def int16(data, offset):
    return struct.unpack_from("<h", data, offset)[0]


def score_of(data, n):
    return int16(record(data, n), 20)
