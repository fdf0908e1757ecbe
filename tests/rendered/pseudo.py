#!/usr/bin/env python3
"""The pseudo-language's form of one text (msgfilter's filter): marked, and a third longer."""
import sys

text = sys.stdin.read()
sys.stdout.write("\u27e6" + text + "\u00b7" * (len(text) // 3 + 1) + "\u27e7")
