<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="group.action.join">
        <source>Join</source>
        <translation>Join</translation>
    </message>
    <message id="group.address.label">
        <source>Join by address</source>
        <translation>Join by address</translation>
    </message>
    <message id="group.address.placeholder">
        <source>host:port</source>
        <translation>host:port</translation>
    </message>
    <message id="group.confirm.leave.message">
        <source>This computer stops sharing input with the group.</source>
        <translation>This computer stops sharing input with the group.</translation>
    </message>
    <message id="group.confirm.leave.title">
        <source>Leave the group?</source>
        <translation>Leave the group?</translation>
    </message>
    <message id="group.confirm.remove.message">
        <source>The computer stops sharing input with the group.</source>
        <translation>The computer stops sharing input with the group.</translation>
    </message>
    <message id="group.confirm.remove.title">
        <source>Remove “%1” from the group?</source>
        <translation>Remove “%1” from the group?</translation>
    </message>
    <message id="group.failed.retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="group.failed.title">
        <source>Couldn’t join</source>
        <translation>Couldn’t join</translation>
    </message>
    <message id="group.members.inputUnavailable">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="group.members.inputUnavailable.hint">
        <source>This computer’s background service can’t read input devices.</source>
        <translation>This computer’s background service can’t read input devices.</translation>
    </message>
    <message id="group.members.leave">
        <source>Leave Group</source>
        <translation>Leave Group</translation>
    </message>
    <message id="group.members.leave.confirm">
        <source>Leave</source>
        <translation>Leave</translation>
    </message>
    <message id="group.members.offline">
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message id="group.members.online">
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message id="group.members.remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="group.nearby.alone">
        <source>Not in a group</source>
        <translation>Not in a group</translation>
    </message>
    <message id="group.nearby.groupSize" numerus="yes">
        <source>Group of %Ln</source>
        <translation>
            <numerusform>Group of %Ln</numerusform>
            <numerusform>Group of %Ln</numerusform>
        </translation>
    </message>
    <message id="group.nearby.inactive">
        <source>Discovery is off.</source>
        <translation>Discovery is off.</translation>
    </message>
    <message id="group.nearby.searching">
        <source>Looking for nearby computers…</source>
        <translation>Looking for nearby computers…</translation>
    </message>
    <message id="group.nearby.title">
        <source>Nearby computers</source>
        <translation>Nearby computers</translation>
    </message>
    <message id="group.others.title">
        <source>Members</source>
        <translation>Members</translation>
    </message>
    <message id="group.request.approve">
        <source>Approve</source>
        <translation>Approve</translation>
    </message>
    <message id="group.request.code">
        <source>Code %1</source>
        <translation>Code %1</translation>
    </message>
    <message id="group.request.compareCode">
        <source>Check that the other computer shows the same code.</source>
        <translation>Check that the other computer shows the same code.</translation>
    </message>
    <message id="group.request.expired">
        <source>Expired</source>
        <translation>Expired</translation>
    </message>
    <message id="group.request.reject">
        <source>Reject</source>
        <translation>Reject</translation>
    </message>
    <message id="group.request.timeLeft">
        <source>%L1 min %L2 s left</source>
        <translation>%L1 min %L2 s left</translation>
    </message>
    <message id="group.request.title">
        <source>%1 wants to join</source>
        <translation>%1 wants to join</translation>
    </message>
    <message id="group.thisMac.caption">
        <source>Other computers can join with this address.</source>
        <translation>Other computers can join with this address.</translation>
    </message>
    <message id="group.thisMac.captionAlone">
        <source>Other computers can join this computer with this address.</source>
        <translation>Other computers can join this computer with this address.</translation>
    </message>
    <message id="group.thisMac.copyAddress">
        <source>Copy %1</source>
        <translation>Copy %1</translation>
    </message>
    <message id="group.thisMac.noNetwork">
        <source>No network connection.</source>
        <translation>No network connection.</translation>
    </message>
    <message id="group.thisMac.title">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="group.waiting.compareCode">
        <source>Check that %1 shows the same code.</source>
        <translation>Check that %1 shows the same code.</translation>
    </message>
    <message id="group.waiting.title">
        <source>Waiting for approval</source>
        <translation>Waiting for approval</translation>
    </message>
</context>
</TS>
