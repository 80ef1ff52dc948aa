<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="error.ipc.last_in_rotation">
        <source>At least one palette has to stay in the rotation.</source>
        <translation>At least one palette has to stay in the rotation.</translation>
    </message>
    <message id="error.ipc.no_such_palette">
        <source>That palette no longer exists.</source>
        <translation>That palette no longer exists.</translation>
    </message>
    <message id="error.ipc.palette_name_taken">
        <source>Another palette already has that name.</source>
        <translation>Another palette already has that name.</translation>
    </message>
    <message id="error.ipc.palette_not_editable">
        <source>That palette can’t be changed this way.</source>
        <translation>That palette can’t be changed this way.</translation>
    </message>
    <message id="glimmet.badge.inPool">
        <source>In rotation</source>
        <translation>In rotation</translation>
    </message>
    <message id="glimmet.badge.inUse">
        <source>In use</source>
        <translation>In use</translation>
    </message>
    <message id="glimmet.badge.notInPool">
        <source>Not in rotation</source>
        <translation>Not in rotation</translation>
    </message>
    <message id="glimmet.badge.notOnThisMac">
        <source>Not on this computer</source>
        <translation>Not on this computer</translation>
    </message>
    <message id="glimmet.badge.unavailable">
        <source>Unavailable</source>
        <translation>Unavailable</translation>
    </message>
    <message id="glimmet.card.favourite">
        <source>Favourite</source>
        <translation>Favourite</translation>
    </message>
    <message id="glimmet.card.selected">
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message id="glimmet.card.use">
        <source>Use</source>
        <translation>Use</translation>
    </message>
    <message id="glimmet.customise.button">
        <source>Customise…</source>
        <translation>Customise…</translation>
    </message>
    <message id="glimmet.customise.off">
        <source>Choose a single glimmet to customise it.</source>
        <translation>Choose a single glimmet to customise it.</translation>
    </message>
    <message id="glimmet.customise.palettes">
        <source>Palettes</source>
        <translation>Palettes</translation>
    </message>
    <message id="glimmet.customise.style">
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message id="glimmet.customise.title">
        <source>Customise %1</source>
        <translation>Customise %1</translation>
    </message>
    <message id="glimmet.empty.locked">
        <source>Unlock to change glimmets.</source>
        <translation>Unlock to change glimmets.</translation>
    </message>
    <message id="glimmet.empty.none">
        <source>No glimmets are installed.</source>
        <translation>No glimmets are installed.</translation>
    </message>
    <message id="glimmet.empty.skipped">
        <source>No glimmets could be loaded. These were skipped:</source>
        <translation>No glimmets could be loaded. These were skipped:</translation>
    </message>
    <message id="glimmet.empty.title">
        <source>No Glimmets</source>
        <translation>No Glimmets</translation>
    </message>
    <message id="glimmet.mode.label">
        <source>Glimmet</source>
        <translation>Glimmet</translation>
    </message>
    <message id="glimmet.mode.randomAll">
        <source>Random</source>
        <translation>Random</translation>
    </message>
    <message id="glimmet.mode.randomAll.help">
        <source>Each crossing shows a random glimmet.</source>
        <translation>Each crossing shows a random glimmet.</translation>
    </message>
    <message id="glimmet.mode.randomFavourite">
        <source>Random Favourite</source>
        <translation>Random Favourite</translation>
    </message>
    <message id="glimmet.mode.randomFavourite.help">
        <source>Each crossing shows a random favourite.</source>
        <translation>Each crossing shows a random favourite.</translation>
    </message>
    <message id="glimmet.mode.same">
        <source>Same</source>
        <translation>Same</translation>
    </message>
    <message id="glimmet.mode.same.help">
        <source>Every crossing shows the chosen glimmet.</source>
        <translation>Every crossing shows the chosen glimmet.</translation>
    </message>
    <message id="glimmet.name.missingHint">
        <source>The chosen glimmet isn’t installed on this computer.</source>
        <translation>The chosen glimmet isn’t installed on this computer.</translation>
    </message>
    <message id="glimmet.name.noGlimmets">
        <source>No glimmets</source>
        <translation>No glimmets</translation>
    </message>
    <message id="glimmet.name.noGlimmetsHint">
        <source>Reload the catalogue to look again.</source>
        <translation>Reload the catalogue to look again.</translation>
    </message>
    <message id="glimmet.name.palette">
        <source>Palette: %1</source>
        <translation>Palette: %1</translation>
    </message>
    <message id="glimmet.newer.message">
        <source>%1 needs a newer version (%2 or %3).</source>
        <translation>%1 needs a newer version (%2 or %3).</translation>
    </message>
    <message id="glimmet.notices.count" numerus="yes">
        <source>%Ln notices</source>
        <translation>
            <numerusform>%Ln notice</numerusform>
            <numerusform>%Ln notices</numerusform>
        </translation>
    </message>
    <message id="glimmet.notices.hint">
        <source>Show the glimmets that couldn’t be loaded.</source>
        <translation>Show the glimmets that couldn’t be loaded.</translation>
    </message>
    <message id="glimmet.notices.missing">
        <source>The chosen glimmet “%1” is missing.</source>
        <translation>The chosen glimmet “%1” is missing.</translation>
    </message>
    <message id="glimmet.notices.none">
        <source>No notices</source>
        <translation>No notices</translation>
    </message>
    <message id="glimmet.palettes.add">
        <source>Add Palette</source>
        <translation>Add Palette</translation>
    </message>
    <message id="glimmet.palettes.add.hint">
        <source>Adds a copy of the current palette.</source>
        <translation>Adds a copy of the current palette.</translation>
    </message>
    <message id="glimmet.palettes.asShipped">
        <source>As shipped</source>
        <translation>As shipped</translation>
    </message>
    <message id="glimmet.palettes.builtIn">
        <source>Built-in</source>
        <translation>Built-in</translation>
    </message>
    <message id="glimmet.palettes.custom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="glimmet.palettes.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="glimmet.palettes.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="glimmet.palettes.edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="glimmet.palettes.edited">
        <source>Edited</source>
        <translation>Edited</translation>
    </message>
    <message id="glimmet.palettes.fixedName">
        <source>Built-in palettes keep their names.</source>
        <translation>Built-in palettes keep their names.</translation>
    </message>
    <message id="glimmet.palettes.inRotation">
        <source>Use %1 in rotation</source>
        <translation>Use %1 in rotation</translation>
    </message>
    <message id="glimmet.palettes.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="glimmet.palettes.nameSeparator">
        <source> · </source>
        <translation> · </translation>
    </message>
    <message id="glimmet.palettes.newName">
        <source>Palette %L1</source>
        <translation>Palette %L1</translation>
    </message>
    <message id="glimmet.palettes.random">
        <source>Random palette</source>
        <translation>Random palette</translation>
    </message>
    <message id="glimmet.palettes.random.off">
        <source>One palette</source>
        <translation>One palette</translation>
    </message>
    <message id="glimmet.palettes.random.on">
        <source>Palettes in rotation</source>
        <translation>Palettes in rotation</translation>
    </message>
    <message id="glimmet.palettes.reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="glimmet.palettes.reset.help">
        <source>Restore the palette as shipped.</source>
        <translation>Restore the palette as shipped.</translation>
    </message>
    <message id="glimmet.palettes.use">
        <source>Use %1</source>
        <translation>Use %1</translation>
    </message>
    <message id="glimmet.reload.button">
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message id="glimmet.reload.running">
        <source>Reloading…</source>
        <translation>Reloading…</translation>
    </message>
    <message id="glimmet.search.label">
        <source>Search glimmets</source>
        <translation>Search glimmets</translation>
    </message>
    <message id="glimmet.search.none">
        <source>No glimmets match “%1”.</source>
        <translation>No glimmets match “%1”.</translation>
    </message>
    <message id="glimmet.search.prompt">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="glimmet.section.favourites">
        <source>Favourites</source>
        <translation>Favourites</translation>
    </message>
    <message id="glimmet.section.favourites.randomAll">
        <source>Shown like all others.</source>
        <translation>Shown like all others.</translation>
    </message>
    <message id="glimmet.section.favourites.randomFavourite">
        <source>Crossings pick from these.</source>
        <translation>Crossings pick from these.</translation>
    </message>
    <message id="glimmet.section.favourites.same">
        <source>Quick picks.</source>
        <translation>Quick picks.</translation>
    </message>
    <message id="glimmet.section.noFavourites">
        <source>Star glimmets to keep them here.</source>
        <translation>Star glimmets to keep them here.</translation>
    </message>
    <message id="glimmet.section.noFavourites.pool">
        <source>Star glimmets to put them in rotation.</source>
        <translation>Star glimmets to put them in rotation.</translation>
    </message>
    <message id="glimmet.section.others">
        <source>All Glimmets</source>
        <translation>All Glimmets</translation>
    </message>
    <message id="glimmet.section.others.randomAll">
        <source>Crossings pick from all of these.</source>
        <translation>Crossings pick from all of these.</translation>
    </message>
    <message id="glimmet.section.others.randomFavourite">
        <source>Not in rotation.</source>
        <translation>Not in rotation.</translation>
    </message>
    <message id="glimmet.skipped.message">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="glimmet.stage.emptyPool">
        <source>No favourites are in rotation.</source>
        <translation>No favourites are in rotation.</translation>
    </message>
    <message id="glimmet.stage.label">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="glimmet.star.add">
        <source>Add to Favourites</source>
        <translation>Add to Favourites</translation>
    </message>
    <message id="glimmet.star.add.named">
        <source>Add %1 to Favourites</source>
        <translation>Add %1 to Favourites</translation>
    </message>
    <message id="glimmet.star.remove">
        <source>Remove from Favourites</source>
        <translation>Remove from Favourites</translation>
    </message>
    <message id="glimmet.star.remove.named">
        <source>Remove %1 from Favourites</source>
        <translation>Remove %1 from Favourites</translation>
    </message>
    <message id="glimmet.style.none">
        <source>This glimmet has no style settings.</source>
        <translation>This glimmet has no style settings.</translation>
    </message>
    <message id="glimmet.style.reset">
        <source>Reset Style</source>
        <translation>Reset Style</translation>
    </message>
    <message id="glimmet.unknownVersion">
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
</context>
</TS>
