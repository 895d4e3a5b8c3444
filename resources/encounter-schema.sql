-- The encounter: the fight the turn order runs, kept in the party file beside the roster and
-- the items so that closing the program, a crash or a week's break loses nothing of it.
-- Characters are named by their roster record's ID (Table1.ID).
--
--   Encounter           one row: the round, whose turn it is, and how many turns have begun
--                       (an effect lasting until someone's "next turn" counts in these)
--   EncounterDelayed    the characters out of the order, delaying, in the order they delayed
--   EncounterEffect     every effect: its target, what it is (one of the fifteen conditions
--                       and/or a text), its source, its ongoing damage and regeneration, what
--                       ends it, its saving throw bonus, what follows a failed save, the turn it
--                       came in, whether its condition's box was the master's before it, and
--                       whether a player's save against it waits for an answer
--   EncounterDeathSave  a player character's death save failures since its last rest, whether
--                       it is dead, and whether a death save waits for an answer
--   EncounterRecharge   the recharge powers of NPCs, used or ready
--
-- Every table has an INTEGER PRIMARY KEY, so that the history records each change row by row.
-- There is no foreign key to Table1: the program itself removes the rows of a character it
-- deletes in the same step, and ends an effect whose source another program deleted, so that
-- the end is logged and the condition box it held is unticked; a constraint would instead stop
-- other programs deleting a roster record, or delete rows behind the program's back.

CREATE TABLE Encounter (
    ID           INTEGER PRIMARY KEY CHECK (ID = 1),
    Round        INTEGER NOT NULL DEFAULT 1 CHECK (Round >= 1),
    CurrentID    INTEGER,                                        -- none: an empty roster
    CurrentPlace INTEGER NOT NULL DEFAULT 0 CHECK (CurrentPlace >= 0), -- if that record is gone
    Turn         INTEGER NOT NULL DEFAULT 1 CHECK (Turn >= 1)
);
INSERT INTO Encounter (ID) VALUES (1);

CREATE TABLE EncounterDelayed (
    CharacterID INTEGER PRIMARY KEY,
    Place       INTEGER NOT NULL -- the earliest to delay has the lowest
);

CREATE TABLE EncounterEffect (
    ID                  INTEGER PRIMARY KEY,
    TargetID            INTEGER NOT NULL,
    Condition           VARCHAR(11) CHECK (Condition IS NULL OR Condition IN (
                            'Blinded', 'Dazed', 'Dominated', 'Dying', 'Helpless', 'Immobilized',
                            'Marked', 'Petrified', 'Prone', 'Restrained', 'Slowed', 'Stunned',
                            'Surprised', 'Unconscious', 'Weakened')),
    Text                VARCHAR(255) CHECK (Text IS NULL OR length(Text) <= 255),
    SourceID            INTEGER,                        -- none: the target times it
    OngoingAmount       INTEGER CHECK (OngoingAmount IS NULL OR OngoingAmount > 0),
    OngoingType         VARCHAR(255) CHECK (OngoingType IS NULL OR length(OngoingType) <= 255),
    Regeneration        INTEGER NOT NULL DEFAULT 0 CHECK (Regeneration >= 0),
    Duration            VARCHAR(18) NOT NULL CHECK (Duration IN (
                            'start of next turn', 'end of next turn', 'save ends',
                            'end of encounter', 'until removed')),
    SaveBonus           INTEGER NOT NULL DEFAULT 0 CHECK (SaveBonus BETWEEN -99 AND 99),
    FailedSaveCondition VARCHAR(11) CHECK (FailedSaveCondition IS NULL OR FailedSaveCondition IN (
                            'Blinded', 'Dazed', 'Dominated', 'Dying', 'Helpless', 'Immobilized',
                            'Marked', 'Petrified', 'Prone', 'Restrained', 'Slowed', 'Stunned',
                            'Surprised', 'Unconscious', 'Weakened')),
    FailedSaveText      VARCHAR(255) CHECK (FailedSaveText IS NULL OR length(FailedSaveText) <= 255),
    AddedInTurn         INTEGER NOT NULL CHECK (AddedInTurn >= 1),
    KeepsBox            BOOLEAN NOT NULL DEFAULT 0,
    SaveDue             BOOLEAN NOT NULL DEFAULT 0,
    -- An effect is something: a condition, a text, ongoing damage or regeneration.
    CHECK (Condition IS NOT NULL OR length(trim(ifnull(Text, ''))) > 0 OR
           OngoingAmount IS NOT NULL OR Regeneration > 0),
    -- Ongoing damage has an amount and a type ('' for damage of no type), or neither.
    CHECK ((OngoingAmount IS NULL) = (OngoingType IS NULL)),
    -- Only what a save ends has something follow a failed save.
    CHECK (Duration = 'save ends' OR (FailedSaveCondition IS NULL AND FailedSaveText IS NULL))
);
CREATE INDEX EncounterEffectByTarget ON EncounterEffect (TargetID);
CREATE INDEX EncounterEffectBySource ON EncounterEffect (SourceID);

CREATE TABLE EncounterDeathSave (
    CharacterID INTEGER PRIMARY KEY,
    Failures    INTEGER NOT NULL DEFAULT 0 CHECK (Failures BETWEEN 0 AND 3),
    Dead        BOOLEAN NOT NULL DEFAULT 0,
    Due         BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE EncounterRecharge (
    ID          INTEGER PRIMARY KEY,
    CharacterID INTEGER NOT NULL,
    Name        VARCHAR(255) NOT NULL CHECK (length(Name) BETWEEN 1 AND 255),
    RechargeOn  INTEGER NOT NULL CHECK (RechargeOn BETWEEN 1 AND 6),
    Used        BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX EncounterRechargeByCharacter ON EncounterRecharge (CharacterID);
