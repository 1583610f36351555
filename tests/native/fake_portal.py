#!/usr/bin/python3
"""The desktop's file chooser portal as the tests need it, on the session bus
of DBUS_SESSION_BUS_ADDRESS.

Usage: fake_portal.py FOLDER

Each OpenFile call is logged as one JSON line in FOLDER/calls.jsonl (title,
multiple, filters, current_filter) and answered as FOLDER/answer.json says:
{"response": 0 (chosen) or 1 (cancelled), "uris": [...]}. The Response signal
goes to the caller, on the request's object path, as the portal sends it.
FOLDER/ready appears once the portal's name is ours.
"""

import json
import os
import sys

from gi.repository import Gio, GLib

NAME = 'org.freedesktop.portal.Desktop'
PATH = '/org/freedesktop/portal/desktop'
INTERFACE = '''
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>
'''

folder = sys.argv[1]
loop = GLib.MainLoop()


def request_path(sender, token):
    return f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"


def on_call(connection, sender, path, interface, method, parameters, invocation):
    _, title, options = parameters.unpack()
    with open(os.path.join(folder, 'calls.jsonl'), 'a') as log:
        log.write(json.dumps({
            'title': title,
            'multiple': options.get('multiple', False),
            'filters': options.get('filters'),
            'current_filter': options.get('current_filter'),
        }) + '\n')
    with open(os.path.join(folder, 'answer.json')) as answer_file:
        answer = json.load(answer_file)
    handle = request_path(sender, options['handle_token'])
    invocation.return_value(GLib.Variant('(o)', (handle,)))
    results = {'uris': GLib.Variant('as', answer.get('uris', []))}
    connection.emit_signal(sender, handle, 'org.freedesktop.portal.Request', 'Response',
                           GLib.Variant('(ua{sv})', (answer['response'], results)))


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object(PATH, info.interfaces[0], on_call, None, None)


def on_name(connection, name):
    open(os.path.join(folder, 'ready'), 'w').close()


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                 lambda *_: loop.quit())
loop.run()
