# Runs the shared-memory probe under a work root of its own with a two-second limited-log window
# and reads the add-on's log afterwards: the 1000 failing reads give exactly one summary of their
# text, ending in their count, and no record of their own; each lying description one summary.
#   ipc_addon_shm_probe_check.py <probe> <module> <python3> <slot script> <root>
import glob
import os
import shutil
import subprocess
import sys

probe, module, python, script, root = sys.argv[1:6]
shutil.rmtree(root, ignore_errors=True)
os.makedirs(root)
env = dict(os.environ, VIRAV_DATA_ROOT=root)
run = subprocess.run([probe, module, python, script, "0A00120038014001",
                      "--limited-error-log-window-sec=2"], env=env)
text = ""
for path in glob.glob(os.path.join(root, "**", "exec.*"), recursive=True):
    with open(path, encoding="utf-8", errors="replace") as f:
        text += f.read()
shutil.rmtree(root, ignore_errors=True)
summaries = text.count("slot meta size error: ")
counted = text.count("count: 1000")
# The lying descriptions: one summary each, of their ten reads.
lies = [text.count("pixel size error: %s, frame bytes: 0" % size)
        for size in ("65535 x 65535 x 0", "2147483648 x 2147483648 x 0")]
print("summaries", summaries, "counted", counted, "lies", lies)
sys.exit(run.returncode or (0 if summaries == 1 and counted == 1 and lies == [1, 1] else 1))
