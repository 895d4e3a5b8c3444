#!/usr/bin/python3
"""What a screen reader meets in Tavrix, read from outside through AT-SPI as Orca reads it.

Usage: ScreenReaderTest.py OPEN_WINDOWS_PROGRAM

Runs the program (tavrix_open_windows) on a new sample party and checks, through the system's
accessibility bridge: every value label of the main window carries its caption and its value in
its name and its value as its text, and follows the roster; the navigator is a tool bar whose
buttons say which of them is chosen and which are enabled; the turn order, the encounter log,
the player view, the Dice window and the main window are windows (frames); a new Dice roll is
announced, as a change of the roll label's text and name.

Meant to run on a private session bus: dbus-run-session -- ScreenReaderTest.py ...; it starts
a virtual display of its own (Xvfb, whose number the server itself chooses, so that tests
running at the same time never share one) and runs the program on it with
QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Every wait is for a condition, with
a time limit; the exit status is 1 when a check failed.
"""

import os
import re
import select
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

LIMIT = 30.0  # seconds any one condition may take to come true
failures = []
running = []  # the processes started, which a wait gives up on when one has ended


def fail(message):
    failures.append(message)
    print("FAILED: " + message, flush=True)


def pump():
    """Delivers what the bridge has sent: the events, and the cache updates they carry."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, condition, limit=LIMIT):
    """The condition's first true value, or None (and a failure) when the limit passes first."""
    deadline = time.monotonic() + limit
    last_error = None
    while True:
        pump()
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the bridge may answer while the window is still being built
            last_error = error
        ended = [p for p in running if p.poll() is not None]
        if ended:
            fail(f"{ended[0].args[0]} ended (status {ended[0].returncode}) while waiting for "
                 + what)
            return None
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + (f" ({last_error})" if last_error else ""))
            return None
        time.sleep(0.02)


def descendants(root, predicate):
    return pyatspi.findAllDescendants(root, predicate)


def state(accessible, which):
    return accessible.getState().contains(which)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)  # in one call: the text may change meanwhile


def press(button):
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    action.doAction(names.index("press"))


def number(text):
    return float(text) if text else None


def frames_of(app):
    return {child.name: child for child in app if child is not None}


# ---------------------------------------------------------------- the checks


def check_windows(app):
    expected = ["Tavrix", "Turn Order", "Encounter Log", "Player View", "Dice"]
    frames = wait_for("every window on the bridge",
                      lambda: (lambda f: f if all(n in f for n in expected) else None)(
                          frames_of(app)))
    if not frames:
        return {}
    for name in expected:
        role = frames[name].getRole()
        if role != pyatspi.ROLE_FRAME:
            fail(f"the window '{name}' reports the role '{frames[name].getRoleName()}', "
                 "not a frame")
    return frames


# Each value label of the main window: its caption, and the value expected for a record (read
# from the file: None for a value only checked to be carried).
def expected_values(party, name):
    db = sqlite3.connect(party)
    row = db.execute("SELECT HealingSurgesUsed, cp, sp, gp, pp, ad FROM Table1 WHERE Name = ?",
                     (name,)).fetchone()
    sums = db.execute('SELECT "Sum-cp", "Sum-sp", "Sum-gp", "Sum-pp", "Sum-ad" FROM SumMoney'
                      ).fetchone()
    db.close()
    return {
        "Healing surges used": row[0],
        "Money weight": None,
        "Character's cp": row[1], "Character's sp": row[2], "Character's gp": row[3],
        "Character's pp": row[4], "Character's ad": row[5],
        "Group cp": sums[0], "Group sp": sums[1], "Group gp": sums[2], "Group pp": sums[3],
        "Group ad": sums[4],
        "Sum weight": None,
    }


def spoken(caption, text):
    """The name of a value label: its caption and its value, or the caption alone."""
    return caption + ": " + text if text else caption


def value_labels(frame, captions):
    """The value label of each caption: the label whose name is the caption and its text (a
    caption beside it, named by its own text, has the caption for its text)."""
    labels = descendants(frame, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL)
    found = {}
    for label in labels:
        for caption in captions:
            if label.name == caption or label.name.startswith(caption + ": "):
                try:
                    if label.name == spoken(caption, text_of(label)):
                        found[caption] = label
                except NotImplementedError:
                    pass
    return found


def check_value_labels(frame, party, character):
    expected = expected_values(party, character)

    def shown():
        found = value_labels(frame, expected.keys())
        if len(found) != len(expected):
            return None
        for caption, value in expected.items():
            text = text_of(found[caption])
            if value is not None and number(text) != float(value):
                return None
        return found

    if wait_for(f"the value labels to show {character}'s values", shown):
        return
    # Say what is wrong, label by label.
    found = value_labels(frame, expected.keys())
    for caption, value in expected.items():
        label = found.get(caption)
        if label is None:
            fail(f"no label tells '{caption}' with its value in its name and as its text")
            continue
        text = text_of(label)
        if value is not None and number(text) != float(value):
            fail(f"'{caption}' shows '{text}', not {value} for {character}")


def navigator_of(frame):
    found = descendants(frame, lambda a: a is not None and a.name == "Roster navigator")
    if not found:
        fail("no 'Roster navigator' on the bridge")
        return None, {}
    navigator = found[0]
    if navigator.getRole() != pyatspi.ROLE_TOOL_BAR:
        fail(f"the navigator reports the role '{navigator.getRoleName()}', not a tool bar")
    buttons = {child.name: child for child in navigator if child is not None}
    if sorted(buttons) != sorted(["First", "Prior", "Next", "Last"]):
        fail(f"the navigator's buttons are {sorted(buttons)}")
    return navigator, buttons


def navigator_tells(navigator, buttons, chosen, enabled):
    """The navigator says which button is chosen, and each button whether it is enabled."""
    if navigator.description != chosen + " chosen":
        return False
    for name, button in buttons.items():
        if state(button, pyatspi.STATE_SELECTED) != (name == chosen):
            return False
        if state(button, pyatspi.STATE_ENABLED) != (name in enabled):
            return False
        if state(button, pyatspi.STATE_SENSITIVE) != (name in enabled):
            return False
    return True


def check_navigator(frame, party):
    navigator, buttons = navigator_of(frame)
    if not navigator or len(buttons) != 4:
        return
    steps = [
        # (pressed, chosen then, enabled then, the character then current)
        (None, "First", {"Next", "Last"}, "Aldric"),
        ("Next", "Next", {"First", "Prior", "Next", "Last"}, "Brynn"),
        ("Last", "Last", {"First", "Prior"}, "Goblin.4"),
        ("First", "First", {"Next", "Last"}, "Aldric"),
    ]
    for pressed, chosen, enabled, character in steps:
        if pressed:
            press(buttons[pressed])
        told = wait_for(f"the navigator to tell '{chosen}' chosen and {sorted(enabled)} enabled",
                        lambda: navigator_tells(navigator, buttons, chosen, enabled))
        if not told:
            print(f"  it says '{navigator.description}';", ", ".join(
                f"{n}: {'selected' if state(b, pyatspi.STATE_SELECTED) else '-'}/"
                f"{'enabled' if state(b, pyatspi.STATE_ENABLED) else 'disabled'}"
                for n, b in buttons.items()))
        check_value_labels(frame, party, character)


def check_dice_roll(dice):
    rolls = [label for label in
             descendants(dice, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL)
             if label.name.startswith("Roll")]
    buttons = descendants(dice, lambda a: a is not None and a.name == "1d20")
    if not rolls or not buttons:
        fail("the Dice window has no roll label or no '1d20' button on the bridge")
        return
    roll = rolls[0]
    try:
        roll.queryText()
    except NotImplementedError:
        fail(f"the roll label '{roll.name}' has no text")
        return
    heard = {"inserted": [], "named": []}

    def listen(event):
        if event.source is None or not event.source.name.startswith("Roll"):
            return
        if event.type.startswith("object:text-changed:insert"):
            heard["inserted"].append(str(event.any_data))
        elif event.type.startswith("object:property-change:accessible-name"):
            # The bridge sends the object renamed; its name is read from it.
            heard["named"].append(event.source.name)

    kinds = ["object:text-changed:insert", "object:property-change:accessible-name"]
    pyatspi.Registry.registerEventListener(listen, *kinds)
    try:
        before = text_of(roll)
        press(buttons[0])
        new = wait_for("the roll label to show a new roll",
                       lambda: (lambda t: t if t != before else None)(text_of(roll)))
        if not new:
            return
        if not re.fullmatch(r"(\d+)=\1", new) or not 1 <= int(new.split("=")[0]) <= 20:
            fail(f"one d20 rolled '{new}'")
        wait_for("the name to carry the roll", lambda: roll.name == "Roll: " + new)
        if not wait_for("the new roll to be announced as inserted text",
                        lambda: new in heard["inserted"]):
            print("  heard inserted:", heard["inserted"])
        if not wait_for("the new roll to be announced as the name",
                        lambda: "Roll: " + new in heard["named"]):
            print("  heard names:", heard["named"])
    finally:
        pyatspi.Registry.deregisterEventListener(listen, *kinds)


# The turn order's rows read as sentences: a character's name with its initiative and hit points,
# and its effect in words (one until removed says nothing more).
def check_turn_order(frame):
    def rows():
        names = [a.name for a in descendants(frame, lambda a: a is not None and a.name)]
        character = [n for n in names if "initiative" in n and "hit points" in n]
        effect = [n for n in names if n.startswith("Dazed")]
        return (character, effect) if character and effect else None

    found = wait_for("the turn order's rows and its effect on the bridge", rows)
    if found and "Dazed" not in " ".join(found[0]):
        fail("the character's row does not tell its effect: " + repr(found[0][:3]))


def find_application(pid):
    def ours():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    return wait_for("the program on the accessibility bus", ours)


def start_display():
    """A virtual display of its own: Xvfb picks a free number and writes it to a pipe."""
    reading, writing = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writing), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(writing,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writing)
    running.append(server)
    number = b""
    deadline = time.monotonic() + LIMIT
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([reading], [], [], 0.1)
        if ready:
            chunk = os.read(reading, 16)
            if not chunk:
                break
            number += chunk
    os.close(reading)
    if not number.strip().isdigit():
        fail("the virtual display did not start")
        return server, None
    return server, ":" + number.strip().decode()


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def run_checks(program, display):
    with tempfile.TemporaryDirectory(prefix="tavrix-atspi-") as scratch:
        folder = os.path.join(scratch, "party")
        runtime = os.path.join(scratch, "runtime")
        os.mkdir(folder)
        os.mkdir(runtime, 0o700)
        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        child = subprocess.Popen([program, folder], env=environment)
        running.append(child)
        try:
            app = find_application(child.pid)
            if app:
                frames = check_windows(app)
                if "Tavrix" in frames:
                    party = os.path.join(folder, "Mirel.mdb")
                    check_value_labels(frames["Tavrix"], party, "Aldric")
                    check_navigator(frames["Tavrix"], party)
                if "Dice" in frames:
                    check_dice_roll(frames["Dice"])
                if "Turn Order" in frames:
                    check_turn_order(frames["Turn Order"])
        finally:
            running.remove(child)
            stop(child)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    server, display = start_display()
    try:
        if display:
            run_checks(program, display)
    finally:
        stop(server)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("Every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
