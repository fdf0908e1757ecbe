#!/usr/bin/env python3
"""VelMora where its layout places would be out of reach: twice the density on 1024 x 768.

At QT_SCALE_FACTOR=2 the layouts' places ask for a screen of 512 x 384 logical pixels and more:
the board fits where it is put, while the status card would reach 47 pixels past the bottom
edge, with Start, Reset and Exit. Under openbox, the board must stay exactly at its place and
the card must come up the least that shows all of it, title bar and buttons, on the screen.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or openbox).
"""

import sys

from harness import Failure, arguments, run

SCALE = 2


def in_reach(s):
    L = s.layout
    s.step = "start Xvfb and openbox"
    s.start_xvfb()
    s.start_window_manager("openbox")
    s.step = "the board and the status card at twice the density"
    s.start_game(env=dict(s.env, QT_SCALE_FACTOR=str(SCALE)))

    def scaled(form):
        return tuple(v * SCALE for v in L.client(form))

    want_board = scaled("Form2")
    want_card = scaled("Form1")

    def card_settled():
        wins = {w["name"]: w for w in s.visible_windows()}
        card = wins.get(L.caption("Form1"))
        board = wins.get(L.caption("Form2"))
        if card is None or board is None:
            return None, f"windows: {sorted(wins)}"
        # The card is shown at its layout place first, then moved once its frame is known.
        return (board, card) if card["y"] != want_card[1] else (None, "the card is not moved")

    board, card = s.wait_until("the card in reach", card_settled, timeout=10)
    got_board = (board["x"], board["y"], board["w"], board["h"])
    if got_board != want_board:
        raise Failure(f"the board moved from its place {want_board} to {got_board}, "
                      "though it fits there")
    left, right, top, bottom = s.frame_extents(card["id"])
    outer_top = card["y"] - top
    outer_bottom = card["y"] + card["h"] + bottom
    if (card["x"], card["w"], card["h"]) != (want_card[0], want_card[2], want_card[3]):
        raise Failure(f"the card changed more than its height on screen: {card}")
    if outer_top < 0 or outer_bottom > s.screen_h:
        raise Failure(f"the card's frame spans rows {outer_top} to {outer_bottom}: "
                      f"not all on a screen {s.screen_h} tall")
    # The least move: the frame's bottom edge on the screen's bottom edge, within a logical
    # pixel.
    if s.screen_h - outer_bottom >= SCALE:
        raise Failure(f"the card rose {s.screen_h - outer_bottom} pixels higher than it needed")
    print(f"the card's inside moved from row {want_card[1]} to {card['y']}", flush=True)


if __name__ == "__main__":
    sys.exit(run(arguments(__doc__.splitlines()[1]), in_reach,
                 tools=("Xvfb", "xdotool", "openbox")))
