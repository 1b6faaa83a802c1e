"""A real sound server for the real program's tests: PulseAudio of its own, in a private
folder, with one null sink and nothing else, and a recorder on that sink's monitor. The
program plays to it as to a desktop's server; the recording runs at the real world's pace,
silence included, whether the program's device is open or not."""
import os
import shutil
import subprocess
import tempfile
import time

RATE = 44100


class NullSinkServer:
    def __init__(self, recording):
        self.recording = recording
        self.folder = tempfile.mkdtemp(prefix="mogpon-pulse-")
        self.socket = os.path.join(self.folder, "native")
        self.env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=self.folder,
                        PULSE_RUNTIME_PATH=self.folder, PULSE_STATE_PATH=self.folder)
        self.server = self.recorder = None

    def client_env(self):
        """What the program needs to play to this server and to no other. The server holds
        80 ms of what the program mixed, as a desktop's does: on a machine busy with other
        tests the program's turn may come late, and a buffer's worth would run dry."""
        return {"PULSE_SERVER": f"unix:{self.socket}", "XDG_RUNTIME_DIR": self.folder, "SDL_AUDIODRIVER": "pulseaudio",
                "PULSE_LATENCY_MSEC": "80"}

    def __enter__(self):
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
             "--log-level=error", "-L", "module-null-sink sink_name=game rate=44100 channels=2",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._await_server()
        with open(self.recording, "wb") as out:
            self.recorder = subprocess.Popen(
                ["parec", f"--server=unix:{self.socket}", "--device=game.monitor", "--format=s16le",
                 f"--rate={RATE}", "--channels=2", "--raw", "--latency-msec=20"], env=self.env, stdout=out)
        return self

    def _await_server(self):
        for _ in range(200):
            if subprocess.run(["pactl", f"--server=unix:{self.socket}", "info"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return
            if self.server.poll() is not None:
                break
            time.sleep(0.05)
        raise RuntimeError("the sound server did not start")

    def stop_server(self):
        """The server goes away, as one that crashes or is restarted."""
        if self.recorder and self.recorder.poll() is None:
            self.recorder.terminate()
            self.recorder.wait()
        if self.server and self.server.poll() is None:
            self.server.kill()
            self.server.wait()

    def __exit__(self, *_):
        self.stop_server()
        shutil.rmtree(self.folder, ignore_errors=True)
