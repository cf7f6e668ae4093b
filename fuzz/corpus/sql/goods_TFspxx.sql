-- goods list, empty search, all sorts, enabled only
-- expect: query
select * from Goods where 0=0 and G_State<>0
GO
-- goods list, quoted search text, one sort, enabled only
-- expect: query
select * from Goods where 0=0 and (G_id like '%O''Reilly%' or G_Name like '%O''Reilly%' or G_Shorthand like '%O''Reilly%' or G_TM like '%O''Reilly%') and G_Sort='饮料' and G_State<>0
GO
-- goods list, empty search, all sorts, disabled shown
-- expect: query
select * from Goods where 0=0
GO
-- delete a goods
-- expect: exec
delete from Goods where G_id='00003'
GO
-- enable a goods
-- expect: exec
update Goods set G_State=-1 where G_id='00003'
GO
-- disable a goods
-- expect: exec
update Goods set G_State=0 where G_id='00003'
GO
