#!/usr/bin/env python3
"""make mutate: puts each fault of mutants.txt into a copy of the source, one
at a time, builds it in release and runs the whole test suite, and prints
whether a test caught the fault (with the failing tests' names) or it
survived. The tests of a room are judged by the faults they let through;
no number of them is a target.

  mutate.py SOURCE_DIR BUILD_DIR JOBS

MUTANTS=1,4 runs only those faults (numbered from 1, in the file's order).
Exit status 1 when the unchanged copy fails its tests or a fault no longer
applies (the code it names has changed); otherwise 0, whatever survived.
"""
import os
import re
import shutil
import subprocess
import sys


def read_mutants(path):
    mutants, current, lines = [], None, open(path, encoding="utf-8").read().split("\n")
    for line in lines:
        if line.startswith("== "):
            current = {"what": line[3:], "file": None, "old": [], "new": []}
            mutants.append(current)
        elif current is None or line.startswith("#") or not line.strip():
            continue
        elif current["file"] is None:
            current["file"] = line.strip()
        elif line.startswith("- "):
            current["old"].append(line[2:])
        elif line.startswith("+ "):
            current["new"].append(line[2:])
        else:
            sys.exit(f"mutants.txt: cannot read the line {line!r}")
    return mutants


def run(command, log, cwd=None):
    with open(log, "w") as out:
        return subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, cwd=cwd).returncode


def failed_tests(log):
    names, listing = [], False
    for line in open(log, errors="replace"):
        if line.startswith("The following tests FAILED"):
            listing = True
        elif listing:
            match = re.match(r"\s*\d+ - (\S+)", line)
            if match:
                names.append(match.group(1))
    return names


def main():
    source, build, jobs = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    mutants = read_mutants(os.path.join(source, "tests", "mutate", "mutants.txt"))
    chosen = os.environ.get("MUTANTS", "")
    numbers = [int(n) for n in chosen.split(",")] if chosen else range(1, len(mutants) + 1)

    copy = os.path.join(build, "source")
    binary = os.path.join(build, "release")
    logs = os.path.join(build, "logs")
    os.makedirs(logs, exist_ok=True)
    shutil.rmtree(copy, ignore_errors=True)
    top = os.path.abspath(source)
    # Fresh times on the copy's files, so that nothing built from an
    # earlier copy counts as up to date.
    shutil.copytree(top, copy, symlinks=True, copy_function=shutil.copy,
                    ignore=lambda d, names: [n for n in names if os.path.abspath(d) == top
                                             and n in ("build", ".git")])
    # A repository of its own: some tests read the tracked files.
    git = ["git", "-c", "user.name=mutate", "-c", "user.email=mutate@localhost"]
    for command in (["init", "-q"], ["add", "-A"], ["commit", "-qm", "copy"]):
        subprocess.run(git + command, cwd=copy, check=True)
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    configure = ["cmake", "-S", copy, "-B", binary, *generator,
                 "-DCMAKE_BUILD_TYPE=Release", "-DZUV_TESTS=ON"]
    compile_ = ["cmake", "--build", binary, "-j", jobs]
    test = ["ctest", "--test-dir", binary, "-j", jobs, "--timeout", "300"]
    print("mutate: building and testing the unchanged copy in", build, flush=True)
    if (run(configure, os.path.join(logs, "configure.txt")) or
            run(compile_, os.path.join(logs, "build.txt")) or
            run(test, os.path.join(logs, "test.txt"))):
        print("mutate: the unchanged copy does not pass its tests; see", logs)
        return 1

    caught = stale = 0
    for number in numbers:
        mutant = mutants[number - 1]
        path = os.path.join(copy, mutant["file"])
        original = open(path, encoding="utf-8").read()
        old, new = "\n".join(mutant["old"]), "\n".join(mutant["new"])
        if original.count(old) != 1:
            print(f"{number:2}. STALE    {mutant['what']}: the text to replace is not once in "
                  f"{mutant['file']}", flush=True)
            stale += 1
            continue
        try:
            open(path, "w", encoding="utf-8").write(original.replace(old, new))
            log = os.path.join(logs, f"mutant-{number}.txt")
            if run(compile_, log):
                print(f"{number:2}. caught   {mutant['what']}: it does not build", flush=True)
                caught += 1
                continue
            status = run(test, log)
            names = failed_tests(log)
            if status != 0:
                caught += 1
                shown = ", ".join(names[:6]) + (f" and {len(names) - 6} more" if len(names) > 6 else "")
                print(f"{number:2}. caught   {mutant['what']}: {shown or 'see ' + log}", flush=True)
            else:
                print(f"{number:2}. SURVIVED {mutant['what']}", flush=True)
        finally:
            open(path, "w", encoding="utf-8").write(original)
    print(f"mutate: {caught} of {len(numbers)} faults caught", flush=True)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
