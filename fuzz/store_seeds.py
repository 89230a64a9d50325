#!/usr/bin/env python3
"""Writes seed settings files for the store fuzzer into the folder given."""
import os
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
with open(os.path.join(out, "empty"), "wb"):
    pass
with open(os.path.join(out, "header_only"), "wb") as f:
    f.write(b"SQLite format 3\0" + bytes(84))
with open(os.path.join(out, "text"), "wb") as f:
    f.write(b"Levels=4\ncoins=250\n")
