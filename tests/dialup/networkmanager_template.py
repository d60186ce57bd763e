# SPDX-License-Identifier: GPL-3.0-or-later
'''NetworkManager with dial-up connections, for python-dbusmock.

The stock networkmanager template, plus: a modem, dial-up connections, activations that
play a script of state changes with their reasons, the secret agents' manager, and
requests to the registered agent. Each step of a script is one of

  dev:STATE[:REASON]  the modem moves to STATE (NMDeviceState) for REASON
  ac:STATE[:REASON]   the active connection moves to STATE (NMActiveConnectionState)
  secrets             the registered agent is asked for the connection's secrets; the
                      script goes on when it answers, and fails the dial when it refuses

A step marked with a leading "!" happens at once, before ActivateConnection answers.

Everything that happens to the connections, the agent and its answers is recorded, in
order, for Events(). Parameters: StepMilliseconds between the steps (5), IpInterface of
the modem once it is up ("ppp0").
'''

import uuid

import dbus
import dbus.service
from gi.repository import GLib

import dbusmock
from dbusmock import MOCK_IFACE
from dbusmock.templates import networkmanager as stock
# The stock template's names and mock methods are this template's too.
from dbusmock.templates.networkmanager import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import

AGENT_MANAGER_OBJ = '/org/freedesktop/NetworkManager/AgentManager'
AGENT_MANAGER_IFACE = 'org.freedesktop.NetworkManager.AgentManager'
AGENT_OBJ = '/org/freedesktop/NetworkManager/SecretAgent'
AGENT_IFACE = 'org.freedesktop.NetworkManager.SecretAgent'
MODEM_OBJ = '/org/freedesktop/NetworkManager/Devices/modem0'
MM_BUS_NAME = 'org.freedesktop.ModemManager1'
MM_MODEM_OBJ = '/org/freedesktop/ModemManager1/Modem/0'
MM_BEARER_OBJ = '/org/freedesktop/ModemManager1/Bearer/0'

# A dial that goes well: the modem prepares, dials, needs the login, configures its
# addresses and is up.
DIAL_SCRIPT = 'dev:40 dev:50 dev:60 secrets dev:70 dev:80 dev:100 ac:2'
HANG_UP_SCRIPT = 'ac:3:2 dev:110:39 dev:30:39 ac:4:2'


def fixture():
    return dbusmock.get_object(stock.MAIN_OBJ)


def record(event):
    fixture().events.append(event)


def login_setting(settings):
    kind = settings['connection']['type']
    return kind if kind in ('gsm', 'cdma', 'pppoe') else 'gsm'


def set_device_state(state, reason):
    dev = dbusmock.get_object(MODEM_OBJ)
    old = dev.Get(stock.DEVICE_IFACE, 'State')
    dev.Set(stock.DEVICE_IFACE, 'State', dbus.UInt32(state))
    dev.Set(stock.DEVICE_IFACE, 'StateReason', (dbus.UInt32(state), dbus.UInt32(reason)))
    if state == stock.DeviceState.ACTIVATED:
        dev.Set(stock.DEVICE_IFACE, 'IpInterface', fixture().ip_interface)
    elif state <= stock.DeviceState.DISCONNECTED:
        dev.Set(stock.DEVICE_IFACE, 'IpInterface', '')
        dev.Set(stock.DEVICE_IFACE, 'ActiveConnection', dbus.ObjectPath('/'))
    dev.EmitSignal(stock.DEVICE_IFACE, 'StateChanged', 'uuu',
                   [dbus.UInt32(state), dbus.UInt32(old), dbus.UInt32(reason)])


def set_active_state(ac, state, reason):
    obj = dbusmock.get_object(ac)
    obj.Set(stock.ACTIVE_CONNECTION_IFACE, 'State', dbus.UInt32(state))
    obj.EmitSignal(stock.ACTIVE_CONNECTION_IFACE, 'StateChanged', 'uu',
                   [dbus.UInt32(state), dbus.UInt32(reason)])
    if state == stock.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_DEACTIVATED:
        manager = dbusmock.get_object(stock.MANAGER_OBJ)
        active = manager.Get(stock.MANAGER_IFACE, 'ActiveConnections')
        if ac in active:
            active.remove(ac)
        manager.SetProperty(stock.MANAGER_OBJ, stock.MANAGER_IFACE, 'ActiveConnections',
                            dbus.Array(active, signature='o', variant_level=1))
        fixture().RemoveObject(ac)


def play(ac, steps):
    '''Plays the script's steps on an active connection, one a step's time apart.'''
    if not steps or ac not in dbusmock.get_objects():
        return False
    step, rest = steps[0], steps[1:]
    if step == 'secrets':
        conn = dbusmock.get_object(ac).Get(stock.ACTIVE_CONNECTION_IFACE, 'Connection')
        setting = login_setting(dbusmock.get_object(conn).settings)

        def answered(given):
            play(ac, rest if given else ['dev:120:7', 'ac:4:3', 'dev:30'])
        ask_agent(conn, setting, 1, answered)
        return False
    apply_step(ac, step)
    GLib.timeout_add(fixture().step_ms, play, ac, rest)
    return False


def apply_step(ac, step):
    kind, state, reason = (step.lstrip('!').split(':') + ['0'])[:3]
    if kind == 'dev':
        set_device_state(int(state), int(reason))
    elif ac in dbusmock.get_objects():
        set_active_state(ac, int(state), int(reason))


def ask_agent(conn, setting, flags, answered):
    main = fixture()
    if main.agent is None:
        record('no agent')
        answered(False)
        return
    settings = {}
    if conn in dbusmock.get_objects():
        settings = stock.ConnectionGetSettings(dbusmock.get_object(conn))

    def reply(secrets):
        given = ' '.join(f'{k}={v}' for k, v in sorted(secrets.get(setting, {}).items()))
        record(f'secrets {setting} {given}')
        answered(True)

    def error(e):
        record(f'refused {e.get_dbus_name()}')
        answered(False)
    main.connection.call_async(main.agent, AGENT_OBJ, AGENT_IFACE, 'GetSecrets',
                               'a{sa{sv}}osasu',
                               (settings, dbus.ObjectPath(conn), setting, [], dbus.UInt32(flags)),
                               reply, error)


def activate(_manager, conn, dev, _specific):
    main = fixture()
    record(f'activate {conn}')
    if main.refusal:
        raise dbus.exceptions.DBusException(main.refusal[1], name=main.refusal[0])
    settings_obj = dbusmock.get_object(stock.SETTINGS_OBJ)
    if conn not in settings_obj.Get(stock.SETTINGS_IFACE, 'Connections'):
        raise dbus.exceptions.DBusException(f'No connection {conn}',
                                            name=stock.MANAGER_IFACE + '.UnknownConnection')
    settings = dbusmock.get_object(conn).settings
    main.activations += 1
    ac = f'/org/freedesktop/NetworkManager/ActiveConnection/{main.activations}'
    device = MODEM_OBJ if str(dev) == '/' else str(dev)
    main.AddObject(ac, stock.ACTIVE_CONNECTION_IFACE, {
        'Devices': dbus.Array([dbus.ObjectPath(device)], signature='o'),
        'Connection': dbus.ObjectPath(conn),
        'SpecificObject': dbus.ObjectPath('/'),
        'Id': settings['connection']['id'],
        'Uuid': settings['connection']['uuid'],
        'Type': settings['connection']['type'],
        'State': dbus.UInt32(stock.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_ACTIVATING),
        'Default': False,
        'Vpn': False,
    }, [])
    dbusmock.get_object(device).Set(stock.DEVICE_IFACE, 'ActiveConnection', dbus.ObjectPath(ac))
    manager = dbusmock.get_object(stock.MANAGER_OBJ)
    active = manager.Get(stock.MANAGER_IFACE, 'ActiveConnections')
    active.append(dbus.ObjectPath(ac))
    manager.SetProperty(stock.MANAGER_OBJ, stock.MANAGER_IFACE, 'ActiveConnections',
                        dbus.Array(active, signature='o', variant_level=1))
    steps = main.scripts.get(str(conn), DIAL_SCRIPT).split()
    while steps and steps[0].startswith('!'):
        apply_step(ac, steps.pop(0))
    GLib.timeout_add(main.step_ms, play, ac, steps)
    return dbus.ObjectPath(ac)


def deactivate(_manager, ac):
    record(f'deactivate {ac}')
    if ac not in dbusmock.get_objects():
        raise dbus.exceptions.DBusException(f'No active connection {ac}',
                                            name=stock.MANAGER_IFACE + '.ConnectionNotActive')
    play(str(ac), HANG_UP_SCRIPT.split())


def add_agent_manager(mock):
    mock.AddObject(AGENT_MANAGER_OBJ, AGENT_MANAGER_IFACE, {}, [])

    @dbus.service.method(AGENT_MANAGER_IFACE, in_signature='s', sender_keyword='sender')
    def register(_self, identifier, sender=None):
        fixture().agent = sender
        record(f'register {identifier}')

    @dbus.service.method(AGENT_MANAGER_IFACE, in_signature='', sender_keyword='sender')
    def unregister(_self, sender=None):
        if fixture().agent == sender:
            fixture().agent = None
        record('unregister')

    # With the caller's name, which methods added over D-Bus do not get.
    methods = dbusmock.get_object(AGENT_MANAGER_OBJ).methods.setdefault(AGENT_MANAGER_IFACE, {})
    methods['Register'] = ('s', '', '', register)
    methods['Unregister'] = ('', '', '', unregister)


def add_modem(mock):
    mock.AddObject(MODEM_OBJ, stock.DEVICE_IFACE, {
        'DeviceType': dbus.UInt32(8),
        'State': dbus.UInt32(stock.DeviceState.DISCONNECTED),
        'StateReason': (dbus.UInt32(stock.DeviceState.DISCONNECTED), dbus.UInt32(0)),
        'Interface': 'ttyUSB0',
        'IpInterface': '',
        'Udi': '/sys/devices/pci0000:00/usb1/1-1/ttyUSB0',
        'ActiveConnection': dbus.ObjectPath('/'),
        'AvailableConnections': dbus.Array([], signature='o'),
        'Managed': True,
        'Driver': 'option',
    }, [])
    manager = dbusmock.get_object(stock.MANAGER_OBJ)
    manager.Set(stock.MANAGER_IFACE, 'Devices', dbus.Array([MODEM_OBJ], signature='o'))


def load(mock, parameters):
    stock.load(mock, parameters)
    mock.events = []
    mock.scripts = {}
    mock.refusal = None
    mock.agent = None
    mock.activations = 0
    mock.step_ms = int(parameters.get('StepMilliseconds', 5))
    mock.ip_interface = str(parameters.get('IpInterface', 'ppp0'))
    mock.mm_name = None
    manager = dbusmock.get_object(stock.MANAGER_OBJ)
    manager.activate_connection = activate
    manager.deactivate_connection = deactivate
    add_modem(mock)
    add_agent_manager(mock)


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='o')
def AddDialupConnection(self, conn_id, kind, bluetooth_kind):
    '''A stored connection of the kind (connection.type); a Bluetooth one is of
    bluetooth_kind ("dun" or "panu"). Its password is asked for at each dial.'''
    settings = {'connection': {'id': conn_id, 'type': kind, 'uuid': str(uuid.uuid4())}}
    if kind in ('gsm', 'cdma', 'pppoe'):
        settings[kind] = {'username': 'stored-user', 'password-flags': dbus.UInt32(2)}
    if kind == 'bluetooth':
        settings['bluetooth'] = {'type': bluetooth_kind}
        settings['gsm'] = {'username': 'stored-user', 'password-flags': dbus.UInt32(2)}
    path = stock.SettingsAddConnection(self, settings)
    conn = dbusmock.get_object(path)
    if kind in ('gsm', 'cdma', 'bluetooth'):
        modem = dbusmock.get_object(MODEM_OBJ)
        available = modem.Get(stock.DEVICE_IFACE, 'AvailableConnections')
        available.append(dbus.ObjectPath(path))
        modem.Set(stock.DEVICE_IFACE, 'AvailableConnections', available)

    def update(obj, new_settings):
        record(f'update {path}')
        return stock.ConnectionUpdate(obj, new_settings)
    conn.ConnectionUpdate = update
    return dbus.ObjectPath(path)


@dbus.service.method(MOCK_IFACE, in_signature='os', out_signature='')
def SetDialScript(self, conn, script):
    '''The script the next activations of the connection play.'''
    self.scripts[str(conn)] = script


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def Play(self, script):
    '''Plays a script on the newest active connection, e.g. a line that drops.'''
    active = dbusmock.get_object(stock.MANAGER_OBJ).Get(stock.MANAGER_IFACE, 'ActiveConnections')
    if active:
        play(str(active[-1]), script.split())


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def RefuseActivations(self, name, message):
    '''From now on every activation fails with this D-Bus error.'''
    self.refusal = (name, message)


@dbus.service.method(MOCK_IFACE, in_signature='osu', out_signature='')
def AskSecrets(self, conn, setting, flags):
    '''Asks the registered agent for a connection's secrets; the answer is an event.'''
    ask_agent(str(conn), setting, flags, lambda given: None)


@dbus.service.method(MOCK_IFACE, in_signature='t', out_signature='')
def AddModemManagerBearer(self, downlink_speed):
    '''ModemManager with the modem and its connected bearer of this downlink speed.'''
    self.mm_name = dbus.service.BusName(MM_BUS_NAME, self.bus_name.get_bus())
    self.AddObject(MM_MODEM_OBJ, MM_BUS_NAME + '.Modem',
                   {'Bearers': dbus.Array([dbus.ObjectPath(MM_BEARER_OBJ)], signature='o')}, [])
    self.AddObject(MM_BEARER_OBJ, MM_BUS_NAME + '.Bearer', {
        'Connected': True,
        'Stats': dbus.Dictionary({'downlink-speed': dbus.UInt64(downlink_speed)}, signature='sv'),
    }, [])
    dbusmock.get_object(MODEM_OBJ).Set(stock.DEVICE_IFACE, 'Udi', MM_MODEM_OBJ)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Events(self):
    '''What happened, in order.'''
    return dbus.Array(self.events, signature='s')
