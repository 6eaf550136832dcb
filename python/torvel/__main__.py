"""python -m torvel RESULTS CALCONC OUTPUT: what the torvel command does, with its exit status.

The words go to the run as the command line's (the usage line for any other number than
three); it reads and writes the real files and console, KYBD: and SCRN: included.
"""

import os
import sys
from typing import List, Optional

from torvel import _torvel


def main(arguments: Optional[List[str]] = None) -> int:
    """The exit status of the run on these words (by default the program's arguments)."""
    words = sys.argv[1:] if arguments is None else arguments
    # The run writes to the standard output itself, behind whatever Python holds back.
    sys.stdout.flush()
    sys.stderr.flush()
    return _torvel.command_line([os.fsencode(word) for word in words])


if __name__ == "__main__":
    sys.exit(main())
