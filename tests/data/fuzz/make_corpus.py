#!/usr/bin/env python3
"""Writes the record codec fuzz test's seed inputs into the folder given, and nothing else:
what an earlier run of the fuzzer added there goes, so each run starts from the same seeds.

Each seed is a record as the game's files hold them, or a name as a player types it (the
fuzz target reads its input both ways): real user and high-score records, and the bytes
where code page 932 tables differ, so the fuzzer starts from the cases that matter.
Usage: make_corpus.py FOLDER
"""
import struct
import sys
from pathlib import Path


def name(text: str) -> bytes:
    """A name field: the text in code page 932, padded with spaces to 20 bytes."""
    return text.encode("cp932").ljust(20, b" ")


def user(text: str, games: int, average: int, hits: int, shots: int) -> bytes:
    return (name(text) + struct.pack("<hhhi", games, average, hits, shots)).ljust(128, b"\0")


def score(text: str, points: int, limit: int, speed: int, date: float, time: float) -> bytes:
    return (name(text) + struct.pack("<hhhdd", points, limit, speed, date, time)).ljust(128, b"\0")


SEEDS = {
    "user-japanese": user("モグラ叩き名人", 12, 85, 340, 400),
    "user-ascii": user("Player One", 1, 50, 20, 40),
    "user-empty": bytes(128),
    "score-table-entry": score("新記録", 2000, 60, 5, 45000.0, 0.5),
    "score-negative": score("ﾏｲﾅｽ", -1, -32768, 32767, -1.0, float("nan")),
    # Bytes the tables of glibc and Windows read or write differently, or not at all.
    "name-differing-codes": (b"\x5c\x7e\x81\x60\x81\x7c\x81\x91\x81\x92\x81\xca\x81\x5c\x81\x61").ljust(128, b"\0"),
    "name-stray-bytes": (b"\x80\xa0\xfd\xfe\xff\x81" + b"A" * 13 + b"\x82").ljust(128, b"\0"),
    "name-cut-character": (b"\x82\xa0" * 9 + b"A\x82").ljust(128, b"\0"),
    # A name typed by a player, as UTF-16: the yen sign, the wave dash, the minus sign.
    "typed-differing": "¥〜−‾¢£¬—‖".encode("utf-16-le"),
    "typed-surrogates": "名\U0001F600\ud800".encode("utf-16-le", "surrogatepass"),
}


def main() -> None:
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for seed, data in SEEDS.items():
        (folder / seed).write_bytes(data)


if __name__ == "__main__":
    main()
