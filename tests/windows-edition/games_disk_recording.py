"""A recording of what the game mixes through SDL's disk driver, whole over the run.

The driver writes the mix to a file, in the mix's own time, while its device is open, and
the game opens its device anew when it has something to play again: the driver then starts
the file over. So the file it is given is a pipe, read as each opening writes it and kept
in one recording, every opening's part after the last."""
import errno
import os
import tempfile
import threading
import time


class DiskRecording:
    def __init__(self, recording, windows_path):
        """recording: the file to keep; windows_path: how the game names a path of this
        machine (a function)."""
        self.recording = recording
        self.pipe = os.path.join(tempfile.mkdtemp(prefix="mogpon-disk-"), "mix")
        self.windows_path = windows_path
        self.done = False
        self.reader = None

    def client_env(self):
        return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.windows_path(self.pipe)}

    def __enter__(self):
        os.mkfifo(self.pipe)
        self.reader = threading.Thread(target=self._keep, daemon=True)
        self.reader.start()
        return self

    def _keep(self):
        with open(self.recording, "wb") as out:
            while not self.done:
                with open(self.pipe, "rb", buffering=0) as pipe:
                    while chunk := pipe.read(1 << 16):
                        out.write(chunk)

    def stop_server(self):
        """The recording complete: once the game has closed its device, the reader waits
        for a next opening, which an empty one of this stands in for. Opened without
        blocking, and again until the reader has ended: a reader that has just ended, or is
        between two openings, would leave a blocking opening waiting for ever."""
        if self.reader is None or self.done:
            return
        self.done = True
        deadline = time.monotonic() + 10
        while self.reader.is_alive() and time.monotonic() < deadline:
            try:
                os.close(os.open(self.pipe, os.O_WRONLY | os.O_NONBLOCK))
            except OSError as error:
                if error.errno != errno.ENXIO:  # no reader at this moment
                    raise
            self.reader.join(timeout=0.05)

    def __exit__(self, *_):
        self.stop_server()
        os.remove(self.pipe)
        os.rmdir(os.path.dirname(self.pipe))
