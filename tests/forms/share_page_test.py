#!/usr/bin/env python3
"""The share page in a real browser: headless Chromium through its WebDriver against the
program's server on 127.0.0.1, the program run by its test driver. The page shows the order;
an Apply in the program changes it within a second; Next Turn moves the marker; at 360 x 640
nothing scrolls sideways; a dropped connection says so and comes back by itself; a browser
without WebSocket follows by asking every 2 s; the page breaks none of its own rules.

Usage: share_page_test.py SHARE_DRIVER SCREENSHOT.png
Exits 77 (skipped, saying why) only where no browser can be installed.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

DRIVER, SCREENSHOT = sys.argv[1], sys.argv[2]


class Program:
    """The program under its driver: commands in, "ok" out."""

    def __init__(self):
        self.process = subprocess.Popen(
            [DRIVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        words = self.process.stdout.readline().split()
        assert words and words[0] == "ready", words
        self.port, self.token = int(words[1]), words[2]
        self.address = "http://127.0.0.1:%d/t/%s" % (self.port, self.token)

    def do(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline().strip()
        if not line.startswith("ok"):
            raise AssertionError("%s: %s" % (command, line))
        return line[3:]

    def names(self):
        return self.do("names").split("|")

    def current(self):
        now = self.do("current")
        return now.split("|") if now else []

    def close(self):
        try:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=30)
        except Exception:
            self.process.kill()
        self.process.stdin.close()
        self.process.stdout.close()


def browser(width, height, without_websocket=False):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="tavrix-chromium-")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % (width, height)):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile = profile
    # The page's own viewport, as a phone held upright gives it.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 2, "mobile": width < 600})
    if without_websocket:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete window.WebSocket;"})
    return driver


def quit_browser(driver):
    driver.quit()
    shutil.rmtree(driver.profile, ignore_errors=True)


def until(driver, condition, timeout, message):
    return WebDriverWait(driver, timeout, poll_frequency=0.02).until(
        lambda d: condition(), message)


def shown_names(driver):
    return driver.execute_script(
        "return [...document.querySelectorAll('#order .name')].map(e => e.textContent)")


def entry_of(driver, name):
    return driver.execute_script(
        "const e = [...document.querySelectorAll('#order li')]"
        ".find(li => li.querySelector('.name').textContent === arguments[0]);"
        "return e ? e.querySelector('.shown').innerText : null", name)


def current_names(driver):
    return driver.execute_script(
        "return [...document.querySelectorAll('#order li.current')]"
        ".map(li => li.querySelector('.name').textContent)")


class SharePage(unittest.TestCase):
    def setUp(self):
        self.program = Program()
        self.driver = browser(360, 640)
        self.driver.get(self.program.address)
        until(self.driver, lambda: shown_names(self.driver) == self.program.names(), 10,
              "the page never showed the order")

    def tearDown(self):
        quit_browser(self.driver)
        self.program.close()

    def test_shows_the_order_as_the_player_view_does(self):
        names = self.program.names()
        self.assertEqual(shown_names(self.driver), names)
        self.assertEqual(len(names), 5)
        self.assertIn("43/43", entry_of(self.driver, "Aria"))
        self.assertIn("+6 temp", entry_of(self.driver, "Bram"))
        self.assertIn("Dazed", entry_of(self.driver, "Bram"))
        self.assertIn("Healthy", entry_of(self.driver, "Ogre"))
        self.assertNotIn("48611", self.driver.page_source)
        self.assertEqual(self.driver.find_element(By.ID, "round").text, "Round 1")
        self.assertEqual(self.driver.find_element(By.ID, "connection").text, "")

    def test_an_apply_in_the_program_changes_the_page_within_a_second(self):
        for command, name, expected in (("damage Aria 11", "Aria", "32/43"),
                                        ("damage Ogre 30000", "Ogre", "Bloodied"),
                                        ("heal Aria 5", "Aria", "37/43"),
                                        ("damage Goblin 25", "Goblin", "Down")):
            self.program.do(command)
            until(self.driver, lambda: expected in (entry_of(self.driver, name) or ""), 1.0,
                  "%s did not reach the page within a second" % command)

    def test_effects_show_with_what_ends_them_and_an_npcs_without_its_amount(self):
        self.program.do("burn Ogre 4321")
        self.program.do("mark Goblin Aria")
        self.program.do("burn Bram 8765")
        until(self.driver, lambda: "Marked by Aria" in (entry_of(self.driver, "Goblin") or ""),
              1.0, "the mark did not reach the page within a second")
        # The last of the three changes too, before the page is read.
        until(self.driver, lambda: "8765" in (entry_of(self.driver, "Bram") or ""),
              1.0, "Bram's effect did not reach the page within a second")
        lines = self.driver.execute_script(
            "return [...document.querySelectorAll('#order li')].map(li => ["
            "li.querySelector('.name').textContent,"
            "[...li.querySelectorAll('.effect')].map(e => e.textContent)])")
        effects = dict((name, shown) for name, shown in lines)
        # Each effect on a line of its own; an NPC's without its amount, a player's with it.
        self.assertEqual(effects["Ogre"], ["Ongoing fire (save ends)"])
        self.assertEqual(effects["Goblin"], ["Marked by Aria"])
        self.assertEqual(effects["Bram"], ["Ongoing 8765 fire (save ends)"])
        self.assertEqual(effects["Aria"], [])
        self.assertNotIn("4321", self.driver.page_source)
        spoken = self.driver.execute_script(
            "return [...document.querySelectorAll('#order li .spoken')].map(e => e.textContent)")
        self.assertIn("Ogre: Healthy; Ongoing fire (save ends).", spoken)
        # Bram's Dazed box stays a condition of its own, before the effect.
        parts = self.driver.execute_script(
            "const li = [...document.querySelectorAll('#order li')]"
            ".find(li => li.querySelector('.name').textContent === 'Bram');"
            "return [...li.querySelector('.shown').children].map(e => [e.className, e.textContent])")
        self.assertEqual(parts[-2:], [["conditions", "Dazed"],
                                      ["effect", "Ongoing 8765 fire (save ends)"]])
        self.driver.save_screenshot(SCREENSHOT.replace(".png", "-effects.png"))

    def test_next_turn_moves_the_marker_and_tells_it(self):
        self.program.do("order")
        names = self.program.names()
        seen = []
        for _ in range(3):
            before = self.program.current()
            self.program.do("next")
            now = self.program.current()
            self.assertEqual(len(now), 1)
            self.assertNotEqual(now, before)
            until(self.driver, lambda: current_names(self.driver) == now, 1.0,
                  "the marker is not on %s" % now)
            marked = self.driver.find_elements(By.CSS_SELECTOR, "#order li[aria-current=true]")
            self.assertEqual(len(marked), 1)
            live = self.driver.find_element(By.ID, "turn")
            self.assertEqual(live.get_attribute("aria-live"), "polite")
            self.assertEqual(live.get_attribute("textContent"), "Round 1: %s's turn." % now[0])
            seen.append(now[0])
        # One after another, in the order shown.
        start = names.index(seen[0])
        self.assertEqual(seen, names[start:start + 3])

    def test_every_entry_reads_as_a_sentence(self):
        entries = self.driver.find_elements(By.CSS_SELECTOR, "#order li")
        for entry in entries:
            spoken = entry.find_element(By.CSS_SELECTOR, ".spoken").get_attribute("textContent")
            name = entry.find_element(By.CSS_SELECTOR, ".name").get_attribute("textContent")
            self.assertTrue(spoken.startswith(name + ": "), spoken)
            self.assertTrue(spoken.endswith("."), spoken)
            self.assertEqual(entry.find_element(By.CSS_SELECTOR, ".shown")
                             .get_attribute("aria-hidden"), "true")
        self.assertEqual(entries[1].find_element(By.CSS_SELECTOR, ".spoken")
                         .get_attribute("textContent"), "Aria: 43/43 hit points.")

    def test_nothing_scrolls_sideways_on_a_phone_or_a_laptop(self):
        self.program.do("order")
        for _ in range(10):  # to the long name's turn, marker and all
            if self.program.current() == [self.program.names()[-1]]:
                break
            self.program.do("next")
        until(self.driver, lambda: current_names(self.driver) == [self.program.names()[-1]],
              1.0, "the marker is not on the last")
        for width, height in ((360, 640), (1280, 800)):
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 2,
                "mobile": width < 600})
            wide = self.driver.execute_script(
                "return [document.documentElement.scrollWidth, window.innerWidth]")
            self.assertLessEqual(wide[0], wide[1], "at %dx%d" % (width, height))
            if width == 360:
                # The current turn is kept in view.
                inside = self.driver.execute_script(
                    "const r = document.querySelector('#order li.current')"
                    ".getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight")
                self.assertTrue(inside)
                self.driver.save_screenshot(SCREENSHOT)

    def test_a_dropped_connection_says_so_and_comes_back_by_itself(self):
        status = self.driver.find_element(By.ID, "connection")
        self.program.do("stop")
        until(self.driver, lambda: status.text == "Reconnecting...", 10,
              "the page did not say it is reconnecting")
        self.program.do("start")
        until(self.driver, lambda: status.text == "", 10, "the page did not reconnect")
        self.program.do("damage Aria 3")
        until(self.driver, lambda: "40/43" in entry_of(self.driver, "Aria"), 1.0,
              "the page does not follow after reconnecting")

    def test_the_page_breaks_none_of_its_own_rules(self):
        self.program.do("damage Aria 1")
        until(self.driver, lambda: "42/43" in entry_of(self.driver, "Aria"), 1.0, "no update")
        # No style, script or connection refused by the page's own security policy, and no
        # error of the script.
        problems = [entry["message"] for entry in self.driver.get_log("browser")
                    if entry["level"] == "SEVERE" and "favicon.ico" not in entry["message"]]
        self.assertEqual(problems, [])
        widths = self.driver.execute_script(
            "return [...document.querySelectorAll('#order .fill')].map(f => f.style.width)")
        # Aria's 42 of 43, as the bar shows it.
        self.assertAlmostEqual(float(widths[0].rstrip("%")), 100 * 42 / 43, places=2)


class SharePageWithoutWebSocket(unittest.TestCase):
    def test_a_browser_without_websocket_follows_by_asking(self):
        program = Program()
        driver = browser(360, 640, without_websocket=True)
        try:
            driver.get(program.address)
            until(driver, lambda: shown_names(driver) == program.names(), 10, "no order")
            self.assertEqual(driver.execute_script("return 'WebSocket' in window"), False)
            program.do("damage Aria 11")
            until(driver, lambda: "32/43" in (entry_of(driver, "Aria") or ""), 5,
                  "the page did not ask again")
            self.assertEqual(driver.find_element(By.ID, "connection").text, "")
        finally:
            quit_browser(driver)
            program.close()


if __name__ == "__main__":
    missing = [what for what, there in (("python3-selenium", webdriver is not None),
                                        ("chromium", os.access(CHROMIUM, os.X_OK)),
                                        ("chromium-driver", os.access(CHROMEDRIVER, os.X_OK)))
               if not there]
    if missing:
        print("SKIPPED: the share page's browser test needs " + ", ".join(missing) +
              ", which cannot be installed here")
        sys.exit(77)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
