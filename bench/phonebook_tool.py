#!/usr/bin/env python3
"""Whole-process figures of the phonebook tool.

Builds phonebooks of 1,000 and 100,000 accounts (about 77 bytes each, a
group of ten members for every hundred accounts) and measures, in one run
and interleaved so that a busy machine weighs on both sides alike:
  add     against cp of the same file
  delete  against cp of the same file
  list    against iconv -f CP950 -t UTF-8 of the same file
and the peak memory (max RSS of the process) of every command at both
sizes. Usage: phonebook_tool.py TOOL WORKDIR [REPETITIONS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

MAGIC = b"KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n"
FE, IND, GRP, END = b"\x03", b"\x01", b"\x02", b"\x04"
SIZES = (1000, 100000)


def individual(i):
    name = ("聯絡人%05d" % i).encode("cp950")
    fax = b"02-2%07d" % i
    fields = [name, fax, "公司%d" % (i % 97), b"03-5%06d" % i, b"u%d@example.com" % i, b"",
              b"0", b"0", b"", b"0", b"0", b"", b"", b"", b""]
    out = IND
    for f in fields:
        out += (f.encode("cp950") if isinstance(f, str) else f) + FE
    return out + END


def group(g, first):
    out = GRP + ("群組%04d" % g).encode("cp950") + FE
    for i in range(first, first + 10):
        out += ("聯絡人%05d" % i).encode("cp950") + FE + (b"02-2%07d" % i) + FE
    return out + END


def make_book(path, count):
    with open(path, "wb") as f:
        f.write(MAGIC)
        for i in range(count):
            f.write(individual(i))
            if i % 100 == 99:
                f.write(group(i // 100, i - 99))


def run(argv, stdout=subprocess.DEVNULL):
    """Wall seconds, rusage peak and exit status of one process."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    cpu.append(usage.ru_utime + usage.ru_stime)
    return time.perf_counter() - start, usage.ru_maxrss, proc.returncode


cpu = []  # processor time (user and system) of every process run, in order


def peak_memory(argv):
    """Max RSS in KiB and exit status, through time(1): the rusage of a
    child of this interpreter would carry the interpreter's own peak."""
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "rss.txt"] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    with open("rss.txt") as f:
        return int(f.read().split()[-1]), proc.returncode


def main():
    tool, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    reps = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    print("| comparison | accounts | file | tool best | tool median | other best | other median | ratio (median) "
          "| processor time ratio (median) |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    memory = {}
    for count in SIZES:
        base = "base%d.OFD" % count
        make_book(base, count)
        size = os.path.getsize(base)
        t, _, rc = run([tool, "check", base])
        if rc != 0:
            sys.exit("the generated phonebook does not pass check")
        last = "聯絡人%05d <02-2%07d>" % (count - 1, count - 1)
        middle = "聯絡人%05d <02-2%07d>" % (count // 2, count // 2)
        samples = {k: [] for k in ("add", "cp-add", "delete", "cp-delete", "list", "iconv")}
        cpus = {k: [] for k in samples}

        def timed(key, argv):
            t, _, rc = run(argv)
            samples[key].append(t)
            cpus[key].append(cpu[-1])
            return rc
        for _ in range(reps):
            shutil.copyfile(base, "work.OFD")
            timed("cp-add", ["cp", base, "copy.OFD"])
            assert timed("add", [tool, "add", "work.OFD", "--name", "新的人", "--fax", "0912345678"]) == 0, "add"
            shutil.copyfile(base, "work.OFD")
            assert timed("delete", [tool, "delete", "work.OFD", middle]) == 0, "delete failed"
            timed("cp-delete", ["cp", base, "copy.OFD"])
            timed("iconv", ["iconv", "-f", "CP950", "-t", "UTF-8", base])
            assert timed("list", [tool, "list", base]) == 0, "list failed"
        for name, other in (("add", "cp-add"), ("delete", "cp-delete"), ("list", "iconv")):
            a, b = samples[name], samples[other]
            ca, cb = statistics.median(cpus[name]), statistics.median(cpus[other])
            print("| %s / %s | %d | %d KB | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f | %s |" % (
                name, other.split("-")[0], count, size // 1000, min(a) * 1e3, statistics.median(a) * 1e3,
                min(b) * 1e3, statistics.median(b) * 1e3, statistics.median(a) / statistics.median(b),
                "%.2f" % (ca / cb) if cb > 0 else "-"))

        # Peak memory of every command on this phonebook.
        with open("rows.csv", "w", encoding="utf-8") as f:
            f.write("name,fax,company\n")
            for i in range(10):
                f.write("匯入%d,0800%04d,公司\n" % (i, i))
        shutil.copyfile(base, "work.OFD")
        commands = {
            "new": ["new", "fresh.OFD", "--force"],
            "list": ["list", "work.OFD"],
            "show": ["show", "work.OFD", last],
            "show group": ["show", "work.OFD", "[群組0000]"],
            "add": ["add", "work.OFD", "--name", "新的人", "--fax", "0912345678"],
            "rename": ["rename", "work.OFD", middle, "--name", "改名", "--fax", "123"],
            "group": ["group", "work.OFD", "新群組", last, "改名 <123>", "--replace"],
            "delete": ["delete", "work.OFD", "[新群組]"],
            "export": ["export", "work.OFD", "out.csv"],
            "import": ["import", "work.OFD", "rows.csv"],
            "check": ["check", "work.OFD"],
        }
        for label, argv in commands.items():
            rss, rc = peak_memory([tool] + argv)
            memory.setdefault(label, {})[count] = (rss, rc)
    print()
    print("| command | " + " | ".join("max RSS at %d" % c for c in SIZES) + " | difference |")
    print("|---|" + "---:|" * (len(SIZES) + 1))
    for label, by_size in memory.items():
        cells = []
        for c in SIZES:
            rss, rc = by_size[c]
            cells.append("%d KiB%s" % (rss, "" if rc == 0 else " (exit %d)" % rc))
        diff = by_size[SIZES[-1]][0] - by_size[SIZES[0]][0]
        print("| %s | %s | %d KiB |" % (label, " | ".join(cells), diff))


if __name__ == "__main__":
    main()
