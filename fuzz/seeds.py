#!/usr/bin/env python3
"""Writes the seed corpus, fuzz/corpus/<target>/, from the inputs below: each seed is laid
out as its target reads it (see the target's LLVMFuzzerTestOneInput)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

CFG = [
    "Corvane", "1904XY", "RV Example", "001", "C:\\MERID\\2019\\1904\\SALT\\",
    "C:\\MERID\\2019\\1904\\SALT\\", "C:\\MERID\\2019\\1904\\EVENTS\\", "C:\\VESK\\1904\\",
    "Analysts.txt", "ABC", "STATION", "68-123", "P150", "0.99984", "SUB1", "0.99313", "PLIMO",
    "0.99978", "0.003", "0.00003", "0.00004", "5", "1", "3", "No",
]
BASE = ["90.0 110.0", "21DEC26 0030", "001 3 045", "1 24 3 16.00 33.333",
        "2 23 10 15.50 33.400", "3 22 50 12.25 33.800"]
HEADER = "Sta,Samp,Btl,Dpth,RunTemp,CR0,CR1,AvCR,S0,S1,AvS,MrkS,Btl-CTD,Box,DrawCom,RunCom"
SUB = "001,0000,SUBS,0000,24.001,0.99313,0.99314,0.99314,34.72976,34.73015,34.72995,,,045,9:00:12 AM,2,,,"
SAMPLE = "001,0001,0024,3,24.001,0.99120,0.99122,0.99121,34.65390,34.65469,34.65430,33.333,1.32097,045,9:00:35 AM,2,,,1"
INFO = "001,,90.0 110.0,22.5,0.99313,0.99978,0.99984,1,24,ABC,0.99313,,,0.99317,,,-0.00004,,"


def crlf(lines):
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def piece(data, most=255):
    data = data if isinstance(data, bytes) else data.encode("latin-1")
    return bytes([min(len(data), most)]) + data[:most]


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def text_helpers():
    texts = ["0.99313", "  12abc", "1e999", "-0.5x", "17APR19 1230", "2019 APR 17 12:30",
             "17-APR-19 12:30", "29-Feb-2024 23:59", SAMPLE, "90.0 110.0", "81.50", "1,2\r\n",
             "23.47", "-0.000004", "12345678901234567890"]
    for i, text in enumerate(texts):
        number = struct.pack("<d", [0.99313, -1e-16, 1e20, 0.5, 2.5, 1e308][i % 6])
        data = bytes([i * 7 % 256, (i * 13 + 3) % 256]) + piece(number) + piece("L") + \
            piece("0") + piece("0") + text.encode("latin-1")
        write("text_helpers", f"seed{i:02}", data)


def read_cfg():
    write("read_cfg", "sample", crlf(CFG))
    write("read_cfg", "blank_lines", crlf(["", "  Corvane  "] + [""] + CFG[1:] + ["", ""]))
    write("read_cfg", "lf_only", ("\n".join(CFG) + "\n").encode())
    write("read_cfg", "long", crlf(CFG + [f"extra {n}" for n in range(10)]))
    write("read_cfg", "short", crlf(CFG[:3]))
    # Once named the copy of the old file C:\evil.
    write("read_cfg", "copy_name", crlf(CFG[:3] + ["\\..\\..\\evil"] + CFG[4:]))
    write("read_cfg", "no_backslash", crlf(CFG[:4] + ["C:\\MERID"] + CFG[5:7] + ["C:\\VESK"] +
                                           CFG[8:]))


def base_file():
    variants = {
        "sample": BASE,
        "formatted_date": [BASE[0], "2019 APR 17 12:30"] + BASE[2:],
        "blank_between": BASE[:4] + ["", "   "] + BASE[4:],
        "path_number": [BASE[0], BASE[1], "..\\..\\x 3 045"] + BASE[3:],
        "many_words": BASE[:3] + [" ".join(str(n) for n in range(30))],
        "semicolons": BASE[:3] + ["1 24 3;5 16;00 33.333"],
    }
    for how in (0, 1, 2, 0x35):
        for name, lines in variants.items():
            write("base_file", f"{name}_{how:02x}", bytes([how]) + crlf(lines))
    write("base_file", "many_samples", bytes([1]) + crlf(
        BASE[:2] + ["001 160 045"] + [f"{n} {n} 10 15.00 33.{n:03}" for n in range(1, 161)]))


def backup_reload():
    backups = {
        "station": [HEADER, SUB, INFO, SAMPLE, SAMPLE.replace(",0001,", ",0002,")],
        "standard_last": [HEADER, SUB, SAMPLE, SUB.replace(",0000,", ",0901,")],
        "comma_comment": [HEADER, SUB, SAMPLE.replace(",,1", ",a, b,1")],
        "path_in_info": [HEADER, "x\\..\\..\\..\\..\\evil" + INFO[3:], SAMPLE],
        "header_only": [HEADER],
    }
    for how in (0, 3):
        for answer in (0, 1, 2):
            for name, lines in backups.items():
                write("backup_reload", f"{name}_{how}{answer}",
                      bytes([how]) + piece(bytes([answer, 1, 0, 0])) + crlf(lines))


def station_csv():
    header = ",".join(f"c{n}" for n in range(90))
    rows = [",".join(["x"] * 8 + [str(k)] + ["1.5"] * 9 + ["33.%03d" % k]) for k in (1, 2, 3)]
    write("station_csv", "bottles", bytes([1]) + crlf([header] + rows))
    write("station_csv", "bottles_opening", bytes([3]) + crlf([header] + rows))
    write("station_csv", "odd_rows", bytes([0]) + crlf(
        [header, "short", "a,b,c,d,e,f,g,h,150,x", "a,b,c,d,e,f,g,h,2.5,y", "a,b,c,d,e,f,g,h,zz"]))


def host_path():
    paths = ["C:\\Vesk\\vesk.cfg", "c:\\VESK\\VESK.CFG", "..\\..\\..\\etc\\passwd",
             "Q:\\..\\..\\x", "r:\\Cruise\\salt003", "/tmp/../a/./b", "C:\\MERID\\2019\\1904\\SALT\\SALT003",
             # The first once climbed out of drive C: the host reads a name up to a NUL.
             "C:\\..\x00", "C:\\a\\..\\..\\..\\b", "salt003", "", "C:", "\\\\server\\share\\x"]
    maps = ["", "Q: /mnt/merid\nCOM1: /dev/ttyUSB0\n", "# c\nq: rel\nC: /\n", "Z:\nCOM99999: x\n"]
    for i, path in enumerate(paths):
        write("host_path", f"path{i:02}", bytes([i % 2]) + piece(path) +
              maps[i % len(maps)].encode())


# Steps of the receive-handler target: 0 START, 1 instructions OK, 2 time, 3 knob,
# 4 planned batches, 5 ratio, 6 unplug/plug, 7 line state, 8 station form OK, 9 run mode,
# 10 F-key, 11 bath, 12 silent, 13 space.
def portasal_link():
    time = lambda n: bytes([2, n])
    sub = bytes([0]) + time(10) + bytes([1]) + time(100) + bytes([3, 0]) + time(100) + \
        bytes([13]) + time(250) + time(250) + time(250) + time(250) + bytes([13, 0]) + time(100)
    write("portasal_link", "opening_sub", sub)
    write("portasal_link", "opening_sub_garbage", sub[:12] + bytes([4, 2]) + piece(b"0.99") +
          piece(b"313\r\n") + sub[12:])
    write("portasal_link", "split_knob", bytes([0, 1, 4, 1]) + piece(b"1,1\r\n") + time(100) +
          bytes([4, 3]) + piece(b"1") + piece(b",") + piece(b"2\r\n") + time(100))
    write("portasal_link", "unplugged", sub[:16] + bytes([6, 1]) + time(200) + bytes([6, 0]) +
          bytes([0]) + time(200) + bytes([7]) + time(100))
    write("portasal_link", "bath_low", bytes([11, 10]) + sub + bytes([13]) + time(255) * 8)
    grab = bytes([3, 0]) + time(100) + bytes([13]) + time(250) * 2 + bytes([13]) + time(50)
    flush = bytes([3, 1]) + time(100)
    write("portasal_link", "station", sub + flush + bytes([13, 0]) + time(50) +
          grab + flush + grab + bytes([0]) + flush + grab + flush + grab + flush)


def portasal_reply():
    replies = [b"1,1\r\n", b"1,2\r\n", b"1,4\r\n", b"0.99313\r", b"1.99313\r", b"0.9931\r",
               b"1,1,2\r\n", b"24.001\r\n", b",", b"1,1", b"x,1"]
    data = b""
    for i, reply in enumerate(replies):
        data += bytes([i, i * 3 % 10, i % 8, i & 1, i % 4, i % 4]) + piece(reply)
    write("portasal_reply", "every_form", data)
    for caption in range(15):
        write("portasal_reply", f"caption{caption:02}",
              bytes([caption, 2, 2, 1, 2, 1]) + piece(b"1,2\r\n") +
              bytes([caption, 2, 0, 0, 2, 1]) + piece(b"0.99313\r"))


def air_thermometer():
    cases = [("21.0", "", [b"23.47\r\n"]), ("21.0", "", [b"\r\n"]), ("", "", [b".5\r\n"]),
             ("", "5", [b"09.99\r\n", b"08.1\r\n", b"22.2\r\n"]), ("", "", [b"no point"]),
             ("", "", [b"  23.47  "]), ("20", "", [b"-5.25\r\n"] * 12)]
    for i, (start, value, replies) in enumerate(cases):
        data = piece(start) + piece(value) + bytes([len(replies) - 1])
        for reply in replies:
            data += piece(reply)
        data += piece("")
        write("air_thermometer", f"seed{i:02}", data)


for make in (text_helpers, read_cfg, base_file, backup_reload, station_csv, host_path,
             portasal_link, portasal_reply, air_thermometer):
    make()
