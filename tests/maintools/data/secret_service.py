#!/usr/bin/python3
"""A small stand-in for the freedesktop Secret Service on a private bus.

One collection ("default"), plain sessions only, nothing ever locked. Every
stored item and every deletion is appended to the record file given as the
first argument, one JSON object a line.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.secrets"
IFACE = "org.freedesktop.Secret."
PROPS = "org.freedesktop.DBus.Properties"
ROOT = "/org/freedesktop/secrets"
COLLECTION = ROOT + "/collection/login"

record_file = sys.argv[1]


def record(entry):
    with open(record_file, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


class PropertyObject(dbus.service.Object):
    interface = ""

    def properties(self):
        return {}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()

    @dbus.service.method(PROPS, in_signature="ssv")
    def Set(self, interface, name, value):
        pass


class Item(PropertyObject):
    def __init__(self, bus, path, label, attributes, secret):
        super().__init__(bus, path)
        self.path = path
        self.label = label
        self.attributes = attributes
        self.secret = secret

    def properties(self):
        return {
            "Locked": dbus.Boolean(False),
            "Attributes": dbus.Dictionary(self.attributes, signature="ss"),
            "Label": dbus.String(self.label),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }

    @dbus.service.method(IFACE + "Item", out_signature="o")
    def Delete(self):
        store.items.remove(self)
        record({"deleted": self.attributes})
        self.remove_from_connection()
        return dbus.ObjectPath("/")

    @dbus.service.method(IFACE + "Item", in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return (dbus.ObjectPath(session), dbus.ByteArray(b""), dbus.ByteArray(self.secret), "text/plain")


class Collection(PropertyObject):
    SUPPORTS_MULTIPLE_OBJECT_PATHS = True

    def __init__(self, bus):
        super().__init__(bus, COLLECTION)
        self.add_to_connection(bus, ROOT + "/aliases/default")
        self.bus = bus
        self.items = []
        self.counter = 0

    def properties(self):
        return {
            "Items": dbus.Array([dbus.ObjectPath(i.path) for i in self.items], signature="o"),
            "Label": dbus.String("Login"),
            "Locked": dbus.Boolean(False),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }

    @dbus.service.method(IFACE + "Collection", in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        attributes = {str(k): str(v) for k, v in properties.get(IFACE + "Item.Attributes", {}).items()}
        label = str(properties.get(IFACE + "Item.Label", ""))
        value = bytes(secret[2])
        if replace:
            for old in [i for i in self.items if i.attributes == attributes]:
                self.items.remove(old)
                old.remove_from_connection()
        self.counter += 1
        item = Item(self.bus, "%s/%d" % (COLLECTION, self.counter), label, attributes, value)
        self.items.append(item)
        record({"label": label, "attributes": attributes, "secret": value.decode("utf-8", "replace"),
                "content_type": str(secret[3])})
        return (dbus.ObjectPath(item.path), dbus.ObjectPath("/"))

    @dbus.service.method(IFACE + "Collection", in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return dbus.Array([dbus.ObjectPath(i.path) for i in store.matching(attributes)], signature="o")


class Service(PropertyObject):
    def __init__(self, bus):
        super().__init__(bus, ROOT)
        self.bus = bus
        self.sessions = 0

    def properties(self):
        return {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION)], signature="o")}

    @dbus.service.method(IFACE + "Service", in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, data):
        if algorithm != "plain":
            raise dbus.exceptions.DBusException("only plain", name="org.freedesktop.DBus.Error.NotSupported")
        self.sessions += 1
        path = "%s/session/s%d" % (ROOT, self.sessions)
        Session(self.bus, path)
        return (dbus.String("", variant_level=1), dbus.ObjectPath(path))

    @dbus.service.method(IFACE + "Service", in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION)

    @dbus.service.method(IFACE + "Service", in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, properties, alias):
        return (dbus.ObjectPath(COLLECTION), dbus.ObjectPath("/"))

    @dbus.service.method(IFACE + "Service", in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = [dbus.ObjectPath(i.path) for i in store.matching(attributes)]
        return (dbus.Array(found, signature="o"), dbus.Array([], signature="o"))

    @dbus.service.method(IFACE + "Service", in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return (dbus.Array(objects, signature="o"), dbus.ObjectPath("/"))

    @dbus.service.method(IFACE + "Service", in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        out = {}
        for i in store.items:
            if i.path in items:
                out[dbus.ObjectPath(i.path)] = (dbus.ObjectPath(session), dbus.ByteArray(b""),
                                                dbus.ByteArray(i.secret), "text/plain")
        return dbus.Dictionary(out, signature="o(oayays)")


class Session(dbus.service.Object):
    @dbus.service.method(IFACE + "Session")
    def Close(self):
        self.remove_from_connection()


class Store:
    def __init__(self, collection):
        self.collection = collection

    @property
    def items(self):
        return self.collection.items

    def matching(self, attributes):
        wanted = {str(k): str(v) for k, v in attributes.items()}
        return [i for i in self.items if all(i.attributes.get(k) == v for k, v in wanted.items())]


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
service = Service(bus)
store = Store(Collection(bus))
name = dbus.service.BusName(SERVICE, bus)
GLib.MainLoop().run()
