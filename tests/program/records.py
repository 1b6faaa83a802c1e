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


# One player's session, played alike by every build (the real-program tests on Linux and
# the installed game under Wine): the games' input and the records they must leave, so each
# build's files are checked against the same bytes. A hit is a click on the target while it
# still stands where the first game finds it, before the first tick; a miss is a click where
# the target never comes.
SESSION_PLAYER = "Taro"
SESSION_TIME_LIMIT, SESSION_SPEED_LEVEL = 10, 13  # the settings dialog's time bar at 10 s, its speed untouched


class SessionGame:
    def __init__(self, hits, misses, stopped, final_score, player_after):
        self.hits = hits                  # 0 or 1, the first game only
        self.misses = misses
        self.stopped = stopped            # ended with Ctrl+S, not by time-up
        self.final_score = final_score
        self.player_after = player_after  # the slot's games, average, hits, shots as saved


# 10 points of 3 shots: rate 33, overall 3.3, final 3; then 0 of 1 and 0 of 2. The average
# stays a fraction in memory (3.3, 1.65, 1.1) and is saved rounded.
SESSION = (SessionGame(1, 2, False, 3, (1, 3, 1, 3)),
           SessionGame(0, 1, True, 0, (2, 2, 1, 4)),
           SessionGame(0, 2, False, 0, (3, 1, 1, 6)))

DATE_FIELDS = slice(26, 42)  # an entry's date and time of day


def session_users(games):
    """User.Dat after the session's first games: the player's slot and seven empty ones."""
    slot = user_record(SESSION_PLAYER, *SESSION[games - 1].player_after)
    return slot + bytes(7 * RECORD)


def session_scores(games):
    """Hscore.DAT after the session's first games, apart from each entry's date and time:
    best first, a game above an older one of the same score, zeros below."""
    played = sorted(range(games), key=lambda n: (-SESSION[n].final_score, -n))
    entries = [score_record(SESSION_PLAYER, SESSION[n].final_score, SESSION_TIME_LIMIT, SESSION_SPEED_LEVEL, 0, 0)
               for n in played]
    return b"".join(entries) + bytes((10 - games) * RECORD)


def differences_from_session(users, scores, games, today):
    """What the files hold that the session's games do not leave; dates and times of day
    must be today's whole day and a fraction of one. today: the day count (from
    30 December 1899) of the day the games were played, or a pair of days around midnight."""
    found = []
    if users != session_users(games):
        found.append(f"User.Dat differs: slot 1 {record(users, 1)[:30].hex()}, {len(users)} bytes")
    expected = session_scores(games)
    if len(scores) != len(expected):
        found.append(f"Hscore.DAT has {len(scores)} bytes, not {len(expected)}")
    for n in range(1, 11):
        entry, wanted = bytearray(record(scores, n)), record(expected, n)
        date, time_of_day = struct.unpack_from("<dd", entry, DATE_FIELDS.start)
        if n <= games:
            if date not in today or not 0 <= time_of_day < 1:
                found.append(f"Hscore.DAT entry {n}: date {date}, time of day {time_of_day}")
            entry[DATE_FIELDS] = bytes(DATE_FIELDS.stop - DATE_FIELDS.start)
        if bytes(entry) != wanted:
            found.append(f"Hscore.DAT entry {n}: {bytes(entry)[:42].hex()} instead of {wanted[:42].hex()}")
    return found
