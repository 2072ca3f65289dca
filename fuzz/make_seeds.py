#!/usr/bin/env python3
"""Writes the seed corpus of every harness into a folder, from the example configuration and the test
tables: one small file per seed, named by its position. Usage: make_seeds.py OUTPUT_FOLDER"""
import collections
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TESTS = ROOT / "tests"


def cpp_strings(path):
    """The C string literals of a source file, without their escapes resolved beyond quotes and
    backslashes (enough for the tables this reads)."""
    text = path.read_text(encoding="utf-8")
    for match in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
        yield match.group(1).replace('\\"', '"').replace("\\\\", "\\")


def config_lines():
    return (ROOT / "examples" / "config.txt").read_text(encoding="utf-8").splitlines()


def state_lines():
    found = []
    for path in (TESTS / "core" / "state").glob("*.cpp"):
        found += [s for s in cpp_strings(path) if s.startswith("#Y")]
    return found


def frames():
    found = []
    for path in list((TESTS / "core" / "protocol").glob("*.cpp")) + [TESTS / "cli" / "frame_command_test.cpp"]:
        for s in cpp_strings(path):
            if re.fullmatch(r"02 52 76( [0-9a-fA-F]{2}){4,}", s):
                found.append(bytes.fromhex(s))
    return found


def seeds():
    lines = config_lines()
    config = "\r\n".join(lines) + "\r\n"
    chunks = [config] + ["\r\n".join(lines[i:i + 12]) + "\r\n" for i in range(0, len(lines), 12)]
    arguments = [line.split("=", 1)[1] for line in lines if "=" in line]
    arguments += [line.split("$", 1)[1] for line in state_lines() if "$" in line]
    boiler = [line for line in state_lines() if line.count(",") >= 19]
    boiler.append("#Y6$2,32,0,0,0,0,0,11648,0,0,0,0,0,0,0,0,0,0,0,17")
    boiler.append("#Y6$0,65535,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,255")
    # The example configuration as the page receives it, one document per member so that seeds stay small.
    whole = json.loads((ROOT / "fuzz" / "page_document.json").read_text(encoding="utf-8"),
                       object_pairs_hook=collections.OrderedDict)
    page = [json.dumps({key: value}) for key, value in whole.items()]
    stream = b"".join(frames())
    return {
        "extract_standard_fuzz": frames() + [stream],
        "extract_wide_fuzz": frames() + [stream],
        "arguments_fuzz": arguments,
        "config_text_fuzz": chunks,
        "parse_state_fuzz": state_lines() + [line.replace("#Y5", "#Y700") for line in state_lines()],
        "boiler_state_fuzz": boiler,
        "page_json_fuzz": page,
    }


def main():
    out = pathlib.Path(sys.argv[1])
    for harness, items in seeds().items():
        folder = out / harness
        folder.mkdir(parents=True, exist_ok=True)
        for i, item in enumerate(items):
            data = item if isinstance(item, bytes) else item.encode("utf-8")
            (folder / f"seed-{i:03d}").write_bytes(data)


if __name__ == "__main__":
    main()
