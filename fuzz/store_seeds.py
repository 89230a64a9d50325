#!/usr/bin/env python3
"""Writes seed settings files for the store fuzzer into the folder given."""
import os
import shutil
import sqlite3
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def db(name, statements, wal=True):
    path = os.path.join(out, name)
    for suffix in ("", "-wal", "-shm", "-journal"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    con = sqlite3.connect(path)
    if wal:
        con.execute("PRAGMA journal_mode=WAL")
    for s in statements:
        con.execute(s)
    con.commit()
    if wal:
        con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    con.close()
    for suffix in ("-wal", "-shm", "-journal"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


TABLE = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"
db("settings_game.db", [TABLE, "INSERT INTO settings VALUES('Levels', 4)",
                        "INSERT INTO settings VALUES('coins', 250)", "INSERT INTO settings VALUES('Privacy', 1)"])
db("settings_empty_table.db", [TABLE])
db("settings_rollback_journal.db", [TABLE, "INSERT INTO settings VALUES('Levels', 10)"], wal=False)
db("settings_odd_values.db", [TABLE, "INSERT INTO settings VALUES('Levels', 2147483647)",
                              "INSERT INTO settings VALUES('coins', 99999999999)",
                              "INSERT INTO settings VALUES('Privacy', -2147483648)"])
db("settings_loose_types.db", ["CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                               "INSERT INTO settings VALUES('Levels', 'three')",
                               "INSERT INTO settings VALUES('coins', 2.5)",
                               "INSERT INTO settings VALUES('Privacy', x'00ff')"])
db("settings_wrong_shape.db", ["CREATE TABLE settings(k TEXT, v TEXT)", "INSERT INTO settings VALUES('Levels', '1')"])
db("other_database.db", ["CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB)",
                         "CREATE INDEX photos_data ON photos(data)", "INSERT INTO photos VALUES(1, x'0102')"])
db("no_tables.db", ["PRAGMA user_version=7"])


def with_wal(name, statements, create=TABLE):
    """A database whose last writes are only in its log, as a process that died leaves it."""
    work = os.path.join(out, ".wal-work")
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, "settings.db")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    con = sqlite3.connect(path)
    con.execute("PRAGMA journal_mode=WAL")
    con.execute("PRAGMA wal_autocheckpoint=0")
    con.execute(create)
    con.commit()
    con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for s in statements:
        con.execute(s)
        con.commit()
    db = open(path, "rb").read()
    wal = open(path + "-wal", "rb").read()
    con.close()
    with open(os.path.join(out, name), "wb") as f:
        f.write(db + wal + b"FDWAL" + len(wal).to_bytes(4, "little"))
    shutil.rmtree(work)


with_wal("settings_with_log", ["INSERT INTO settings VALUES('Levels', 6)", "INSERT INTO settings VALUES('coins', 5)"])
# A file the store must refuse, with a log that would change it if it were applied.
with_wal("wrong_shape_with_log", ["INSERT INTO settings VALUES('Levels', '9')", "DROP TABLE settings"],
         create="CREATE TABLE settings(k TEXT, v TEXT)")
with open(os.path.join(out, "text_with_log"), "wb") as f:
    f.write(b"not a database" + b"\x37\x7f\x06\x82" + bytes(28) + b"FDWAL" + (32).to_bytes(4, "little"))
with open(os.path.join(out, "empty"), "wb"):
    pass
with open(os.path.join(out, "header_only"), "wb") as f:
    f.write(b"SQLite format 3\0" + bytes(84))
with open(os.path.join(out, "text"), "wb") as f:
    f.write(b"Levels=4\ncoins=250\n")
